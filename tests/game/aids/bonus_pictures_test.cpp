// Pictures of the bonuses, for looking at them: set PEEKABOO_UI_SHOTS to a folder and run
//   PEEKABOO_UI_SHOTS=/tmp/shots SDL_VIDEODRIVER=offscreen game_tests --gtest_filter='BonusPictures.*'
// Without the variable the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../ui/ui_world.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "game/aids/bonus_activation.hpp"
#include "game/aids/bonuses.hpp"
#include "game/aids/bonuses_custom.hpp"
#include "game/aids/physic_bonus.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"

namespace ui_test {
namespace {

std::string ShotsDir() {
  const char* d = std::getenv("PEEKABOO_UI_SHOTS");
  return d && *d ? std::string(d) : std::string();
}

void Buy(World& w, game::BonusChoice* panel, int slot) {
  w.TapButton(panel->SlotButton(slot));
  w.ads()->OnRewardedAdDisplayedEvent();
  w.ads()->OnRewardedAdReceivedRewardEvent();
  w.ads()->OnRewardedAdHiddenEvent();
  w.Step();
}

engine::GameObject* Make(World& w, const char* path, engine::Vec3 at) {
  engine::GameObject* t = w.engine().resources().LoadTemplate(path);
  return t ? w.engine().Instantiate(t, at, engine::Quat(1, 0, 0, 0)) : nullptr;
}

/// The seeker stands at `at` looking toward `target` (its camera level with its eyes).
void Stand(World& w, engine::Vec3 at, engine::Vec3 target) {
  game::Character* c = w.player()->character.get();
  c->transform()->SetPosition(at);
  c->transform()->LookAt(engine::Vec3(target.x, at.y, target.z));
  w.Step(2);
}

TEST(BonusPictures, HomePanelOpenAndBoughtAndTheInGamePanel) {
  const std::string dir = ShotsDir();
  if (dir.empty()) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  World w(WorldOptions().Level(2).Ads().Render());
  ASSERT_TRUE(w.WaitHomeReady());
  w.testAds.rewardedReady = true;
  w.Step();
  w.TapButton(w.home()->bPlay.get());
  w.RunFor(2.0f);  // the refusal faded in
  EXPECT_TRUE(w.Shot(dir + "/bonus_home_panel.png"));
  game::Bonuses* home = w.home()->bonuses.get();
  Buy(w, home, 0);
  w.RunFor(1.6f);
  EXPECT_TRUE(w.Shot(dir + "/bonus_home_play_after_purchase.png"));
  // The closed panel as it stands after the purchase: the bought choice green with its marker.
  home->gameObject()->SetActive(true);
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/bonus_home_bought.png"));
  home->gameObject()->SetActive(false);
  w.TapButton(w.home()->bPlay.get());
  ASSERT_EQ(w.state(), game::Game::States::Playing);
  game::BonusesCustom* panel = w.hud()->bonusPanel.get();
  w.Step(2);
  ASSERT_TRUE(World::Shown(panel)) << "offered at the level's start";
  EXPECT_TRUE(w.Shot(dir + "/bonus_ingame_panel.png"));
  Buy(w, panel, 1);
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/bonus_ingame_bought.png"));
}

TEST(BonusPictures, PickupZoneAndFootprintsInThePackagedBungalow) {
  const std::string dir = ShotsDir();
  if (dir.empty()) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  World w(WorldOptions().Packaged().Render());
  w.PlayAndWaitControl();
  // The bungalow's X-ray pickup lies in the bedroom: stand in it looking through the doorway
  // with a second one placed ahead.
  engine::GameObject* pickup = nullptr;
  for (auto* b : w.engine().FindObjectsOfType<game::PhysicBonus>()) pickup = b->gameObject();
  ASSERT_NE(pickup, nullptr) << "the packaged house has a pickup";
  const engine::Vec3 p = pickup->transform()->position();
  Make(w, "Templates/Aids/Pickup", p + engine::Vec3(2, 0, 0));
  Stand(w, p + engine::Vec3(-0.35f, 0, 0), p + engine::Vec3(2, 0, 0));
  w.RunFor(1.5f);  // the hands come down from the covered eyes
  ASSERT_TRUE(World::Shown(w.hud()->bGetBonus.get()));
  EXPECT_TRUE(w.Shot(dir + "/bonus_pickup_get_bonus.png"));

  // A reveal zone growing over a hidden kid: the kid outlined in red, through whatever hides it.
  game::Map* map = w.map();
  ASSERT_FALSE(map->kidsInMap.empty());
  const engine::Vec3 k = map->kidsInMap[0]->transform()->position();
  Stand(w, k + engine::Vec3(-4, 0, 3), k);
  Make(w, "Templates/Aids/BonusZone", k);
  w.RunFor(0.36f);  // still growing: the dome is seen from outside
  EXPECT_TRUE(w.Shot(dir + "/bonus_reveal_zone.png"));
  w.RunFor(3.0f);

  // Footprints from the seeker's feet toward the nearest kid, one every 0.4 s.
  const engine::Vec3 from = k + engine::Vec3(-4, 0, 3);
  Stand(w, from - engine::Vec3(-1.2f, 0, 1.2f) * 0.6f, k);
  for (int i = 0; i < 4; ++i) {
    Make(w, "Templates/Aids/BonusPas", from + (k - from) * (0.12f * static_cast<float>(i)));
    w.RunFor(0.4f);
  }
  EXPECT_TRUE(w.Shot(dir + "/bonus_footprints.png"));
}

}  // namespace
}  // namespace ui_test
