// A headless game world for level and seeker tests: the real engine, a test main scene (game
// controller, save data, resource tables, seeker, HUD, slate) over the fixture resources in
// tests/data/game/level, fixed 0.02 s frames and scripted pointer input.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/prefs.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/systems.hpp"
#include "game/boot.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/game.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/level/spot.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/services/ads_manager.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_game.hpp"

namespace level_test {

inline constexpr float kDt = 0.02f;  // one fixed step per frame

struct WorldOptions {
  std::string main = "Bare";  // Bare: no map catalogue; Main: fixture maps by level
  int level = 1;
  std::uint64_t seed = 7;
  std::string kidsHuge;  // saved kid layout (JSON), empty for none
  int screenWidth = 1248;
  int screenHeight = 2688;
  bool hub = false;  // the publisher hub with its ad manager (tests/data/game/level/BXManager.json)
};

class World {
 public:
  explicit World(const WorldOptions& o = {}) {
    engine::EngineConfig cfg;
    cfg.resourcesDir = std::string(PEEKABOO_TEST_DATA) + "/game/level";
    cfg.seed = o.seed;
    cfg.screenWidth = o.screenWidth;
    cfg.screenHeight = o.screenHeight;
    engine_ = std::make_unique<engine::Engine>(cfg);
    engine::InstallSystems(*engine_);
    // the game plays sounds; recorded silently, as the headless front-end does
    engine::AudioSystem::Install(*engine_, engine::AudioBackendKind::Null);
    engine_->prefs().SetInt("LEVEL1", o.level);
    if (!o.kidsHuge.empty()) engine_->prefs().SetString("KIDS_HUGE1", o.kidsHuge);
    if (o.hub) game::Boot(*engine_);
    main_ = engine_->LoadScene(o.main);
    EXPECT_NE(main_, nullptr) << "test main scene " << o.main;
    Step();  // starts: Game enters Home
  }
  ~World() { engine_->Shutdown(); }

  engine::Engine& engine() { return *engine_; }
  game::Game* game() { return game::BXBehaviour::game(); }
  game::DataManager* data() { return game::BXBehaviour::dataManager(); }
  game::Player* player() { return game::BXBehaviour::player(); }
  game::Character* seeker() { return player() ? player()->character.get() : nullptr; }
  game::Map* map() { return game() ? game()->map.get() : nullptr; }
  game::MenuArdoise* slate() { return dynamic_cast<game::MenuArdoise*>(game()->menuArdoise.get()); }
  game::MenuGame* hud() { return dynamic_cast<game::MenuGame*>(game()->menuGame.get()); }
  engine::Input& input() { return engine::Input::Of(*engine_); }
  game::AdsManager* ads() {
    game::BXManager* h = game::BXBehaviour::bxManager();
    return h ? h->adsManager.get() : nullptr;
  }

  /// Loads a fixture house ("Maps/Map0") next to the main scene and lets the map start.
  game::Map* LoadMap(const std::string& path) {
    engine::Scene* s = engine_->LoadScene(path, engine::LoadSceneMode::Additive);
    EXPECT_NE(s, nullptr) << path;
    Step();
    return map();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Frame(kDt);
  }
  void RunFor(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
  void Play() {
    game()->SetState(game::Game::States::Playing);
    Step();
  }
  /// Play, then wait out the kids' run and the covered eyes.
  void PlayAndWaitHidden() {
    Play();
    RunFor(game::Character::TIME_TO_HIDE + 0.1f);
  }

  // One finger, scripted: events reach the gestures at the start of the next frame.
  void Press(engine::Vec2 p, int id = 1) {
    input().Down(id, p);
    Step();
  }
  void MoveFinger(engine::Vec2 p, int id = 1) {
    input().Move(id, p);
    Step();
  }
  void Release(engine::Vec2 p, int id = 1) {
    input().Up(id, p);
    Step();
  }
  void Tap(engine::Vec2 p) {
    Press(p);
    Release(p);
  }
  engine::Vec2 ScreenCentre() const { return {engine_->screenWidth() / 2.0f, engine_->screenHeight() / 2.0f}; }
  /// Puts the seeker (feet) at `pos` looking along +z turned by `yaw` degrees.
  void PlaceSeeker(engine::Vec3 pos, float yaw) {
    seeker()->transform()->SetPosition(pos);
    seeker()->transform()->SetEulerAngles({0, yaw, 0});
  }

  std::vector<game::Kid*> LiveKids() {
    std::vector<game::Kid*> out;
    if (map())
      for (auto& k : map()->kidsInMap)
        if (k) out.push_back(k.get());
    return out;
  }

  engine::LogCapture log;

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* main_ = nullptr;
};

}  // namespace level_test
