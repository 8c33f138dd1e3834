/*
 * Builds a complete game inside the test process, loads its main scene and drives it with fixed
 * frames and simulated touches. The constructor fixes the start-up order, and the destructor takes
 * the game down before the next test builds its own. The accessors look objects up through the
 * game's static state rather than keeping pointers, so two Worlds alive together would share it.
 * Waiting helpers step frames until a condition holds, and the play helpers build on them:
 * PlayAndWaitControl has to succeed before FindKid, which needs a seeker under control.
 */
#include "ui_world.hpp"

#include <unistd.h>

#include <filesystem>

#include "engine/assets/prefs.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/sdk/mediation_sdk.hpp"
#include "engine/systems.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/boot.hpp"
#include "game/content/loading_screen.hpp"
#include "game/content/resources_manager.hpp"
#include "game/core/bx_manager.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/menu_lose.hpp"
#include "game/ui/menu_win.hpp"

namespace fs = std::filesystem;

namespace ui_test {

namespace {

// The packaged resources with the test houses, catalogue and advert configuration laid over them,
// assembled once per test program in a folder of its own.
class FixtureRoot {
 public:
  // The process id keeps test programs that run side by side in separate folders, and the first
  // remove clears what an earlier process with the same id left behind. The order of the copies
  // matters: the test data goes second and overwrites packaged files of the same name. Without
  // overwrite_existing the second copy would throw on the first such file.
  FixtureRoot() {
    const fs::path data = fs::path(PEEKABOO_TEST_DATA);
    root_ = fs::temp_directory_path() / ("peekaboo-ui-tests-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::copy(data / ".." / ".." / "resources", root_, fs::copy_options::recursive);
    fs::copy(data / "game" / "ui", root_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Uses the error_code overload because an exception leaving a destructor would end the program;
  // a folder that cannot be deleted is left behind.
  ~FixtureRoot() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string path() const { return root_.string(); }

 private:
  fs::path root_;
};

// The folder is assembled on the first call, so a run with only packaged Worlds never copies
// anything. It then serves every later World and is deleted at program exit.
const std::string& Root() {
  static FixtureRoot root;
  static const std::string path = root.path();
  return path;
}

// These values outlive an engine, so they are reset both before a World is built and after it is
// gone; otherwise a test would start in the state the previous one ended in.
void ResetStatics() {
  game::Game::GameState = game::Game::States::None;
  game::ResourcesManager::_kidId = 0;
}

}  // namespace

World::World(const WorldOptions& o) {
  ResetStatics();
  engine::EngineConfig cfg;
  cfg.resourcesDir = o.packaged ? (fs::path(PEEKABOO_TEST_DATA) / ".." / ".." / "resources").string() : Root();
  cfg.seed = o.seed;
  engine_ = std::make_unique<engine::Engine>(cfg);
  engine::InstallSystems(*engine_);
  // the game plays sounds; recorded silently, as the headless front-end does
  engine::AudioSystem::Install(*engine_, engine::AudioBackendKind::Null);
  // Saved values go in before Boot and LoadScene, so that start-up code reading them finds the
  // requested level.
  engine_->prefs().SetInt("LEVEL1", o.level);
  // With no layout given the key stays unset, which is different from saving an empty string.
  if (!o.kidsHuge.empty()) engine_->prefs().SetString("KIDS_HUGE1", o.kidsHuge);
  if (o.render) {
    engine::RenderOptions ro;
    ro.kind = engine::RenderBackendKind::Gl;
    engine::RenderSystem::Install(*engine_, ro);
  }
  engine::sdk::MediationSdk::Of(*engine_).SetProfile(o.adsProfile);
  game::Boot(*engine_);
  // Has to follow Boot, since the ads manager is reached through the hub; with no hub or no
  // manager the attachment is skipped silently.
  if (o.attachAds)
    if (game::AdsManager* a = ads()) a->AttachMediationInternal(&testAds);
  // An ASSERT cannot be used in a constructor because it returns, so a failed load is recorded and
  // the test goes on with this World.
  EXPECT_NE(engine_->LoadScene("Main"), nullptr) << "the main scene";
}

World::~World() {
  // The manager was given a pointer to a member of this object, so it is detached while both still
  // exist. The engine is then destroyed before the statics are reset, so that nothing done during
  // shutdown can change them afterwards.
  if (game::AdsManager* a = ads()) a->AttachMediationInternal(nullptr);
  engine_->Shutdown();
  engine_.reset();
  ResetStatics();
}

game::Game* World::game() {
  return game::BXBehaviour::game();
}
game::DataManager* World::data() {
  return game::BXBehaviour::dataManager();
}
game::Player* World::player() {
  return game::BXBehaviour::player();
}
game::Map* World::map() {
  return game() ? game()->map.get() : nullptr;
}
// The cast gives null when the menu has another type, just as it does without a game or a menu, so
// callers check one result for all three cases.
game::MenuHome* World::home() {
  return game() ? dynamic_cast<game::MenuHome*>(game()->menuHome.get()) : nullptr;
}
game::MenuGame* World::hud() {
  return game() ? dynamic_cast<game::MenuGame*>(game()->menuGame.get()) : nullptr;
}
game::MenuArdoise* World::slate() {
  return game() ? dynamic_cast<game::MenuArdoise*>(game()->menuArdoise.get()) : nullptr;
}
game::MenuWin* World::win() {
  return game() ? dynamic_cast<game::MenuWin*>(game()->menuWin.get()) : nullptr;
}
game::MenuLose* World::lose() {
  return game() ? dynamic_cast<game::MenuLose*>(game()->menuLose.get()) : nullptr;
}
game::AdsManager* World::ads() {
  game::BXManager* hub = game::BXManager::instance.get();
  return hub ? hub->adsManager.get() : nullptr;
}
game::Game::States World::state() {
  return game() ? game()->state() : game::Game::States::None;
}

void World::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Frame(kDt);
}

// Adding a half rounds to the nearest frame: 0.8 s gives 40 frames, even if the float quotient
// lands just under 40 and would otherwise be cut to 39.
void World::RunFor(float seconds) {
  Step(static_cast<int>(seconds / kDt + 0.5f));
}

// The condition is tested before each frame, so one that already holds costs no time. The default
// 10 s allows 500 frames, and the last test after the loop sees the result of the final one.
bool World::Until(const std::function<bool()>& done, float seconds) {
  const int frames = static_cast<int>(seconds / kDt + 0.5f);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

bool World::WaitHomeReady() {
  return Until([this] {
    const game::LoadingScreen* ls = game() ? game()->loadingScreen.get() : nullptr;
    return state() == game::Game::States::Home && map() && (!ls || !ls->gameObject()->activeInHierarchy());
  });
}

void World::Tap(engine::Vec2 p) {
  engine::Input& in = engine::Input::Of(*engine_);
  // Press and release are each followed by a frame, so the game sees them as two separate events.
  in.Down(0, p);
  Step();
  in.Up(0, p);
  Step();
}

engine::Vec2 World::ButtonCentre(const engine::Component* c) {
  auto* rt = c ? c->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
  return rt ? rt->screenRect().center() : engine::Vec2(0);
}

// A failed ASSERT leaves only this helper, and the calling test carries on. The check at the
// centre catches a button that is active but hidden under another control, where the tap would go
// to the wrong one.
void World::TapButton(engine::ui::Button* b) {
  ASSERT_NE(b, nullptr) << "no such button";
  ASSERT_TRUE(Shown(b)) << b->gameObject()->name << " is not on screen";
  ASSERT_NE(b->gameObject()->GetComponent<engine::ui::RectTransform>(), nullptr);
  const engine::Vec2 centre = ButtonCentre(b);
  ASSERT_EQ(engine::ui::Ui::Of(*engine_).SelectableAt(centre), b)
      << b->gameObject()->name << " is covered by something else at its centre";
  Tap(centre);
}

void World::PlayAndWaitControl() {
  ASSERT_TRUE(WaitHomeReady()) << "home with a map";
  ASSERT_NE(home(), nullptr);
  TapButton(home()->bPlay.get());
  ASSERT_EQ(state(), game::Game::States::Playing);
  ASSERT_TRUE(Until([this] { return player()->IsControllable; }, 5)) << "control after the covered eyes";
}

void World::FindKid(int index) {
  ASSERT_NE(map(), nullptr);
  ASSERT_LT(index, static_cast<int>(map()->kidsInMap.size()));
  game::Kid* kid = map()->kidsInMap[static_cast<size_t>(index)].get();
  ASSERT_NE(kid, nullptr) << "kid " << index << " is gone";
  ASSERT_TRUE(kid->isHidden()) << "kid " << index << " is not hidden";
  ASSERT_TRUE(player()->IsControllable) << "the seeker has no control";
  // Stand 1.2 units in front of the kid (along the way it faces) and look at its chest.
  const engine::Vec3 k = kid->transform()->position();
  // Dropping the height before normalizing keeps the distance at 1.2 along the floor even when the
  // kid is tilted: a forward of (0, -0.6, 0.8) becomes (0, 0, 1).
  engine::Vec3 ahead = kid->transform()->forward();
  ahead.y = 0;
  const engine::Vec3 stand = k + glm::normalize(ahead) * 1.2f;
  const engine::Vec3 chest = k + engine::Vec3(0, 0.9f, 0);
  game::Character* seeker = player()->character.get();
  seeker->transform()->SetPosition(stand);
  // The target is at the seeker's own height, so the body turns without leaning.
  seeker->transform()->LookAt(engine::Vec3(k.x, stand.y, k.z));
  engine::Camera* cam = game::BXBehaviour::cam()->bxCamera.get();
  cam->transform()->SetPosition(stand + engine::Vec3(0, 1.0f, 0));
  cam->transform()->LookAt(chest);
  // No frame runs between placing the camera and this projection, so the point matches the pose
  // just set.
  const engine::Vec3 s = cam->WorldToScreenPoint(chest);
  Tap({s.x, s.y});
  ASSERT_FALSE(kid->isHidden()) << "kid " << index << " was not found by the tap";
}

void World::Continue() {
  ASSERT_NE(slate(), nullptr);
  // Waits at most 100 frames, because TapButton fails at once on a button that is not yet shown.
  ASSERT_TRUE(Until([this] { return Shown(slate()->bContinue.get()); }, 2)) << "the continue button";
  TapButton(slate()->bContinue.get());
}

bool World::Shot(const std::string& path) {
  engine::RenderSystem* rs = engine::RenderSystem::Find();
  return rs && rs->isGl() && rs->SaveScreenshot(path);
}

bool World::Shown(const engine::Component* c) {
  return c && c->gameObject()->activeInHierarchy();
}

bool World::Shown(const engine::GameObject* go) {
  return go && go->activeInHierarchy();
}

std::string TextOf(const engine::ui::Text* t) {
  return t ? t->text : std::string();
}

}  // namespace ui_test
