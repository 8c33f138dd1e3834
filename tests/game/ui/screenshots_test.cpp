// Pictures of every screen, for looking at them: set PEEKABOO_UI_SHOTS to a folder and run
//   PEEKABOO_UI_SHOTS=/tmp/shots SDL_VIDEODRIVER=offscreen game_tests --gtest_filter='ScreenPictures.*'
// Without the variable the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/ui/button.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/menu_lose.hpp"
#include "game/ui/menu_win.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

using game::Game;

std::string ShotsDir() {
  const char* d = std::getenv("PEEKABOO_UI_SHOTS");
  return d && *d ? std::string(d) : std::string();
}

TEST(ScreenPictures, HomeWinAndLose) {
  const std::string dir = ShotsDir();
  if (dir.empty()) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  World w(WorldOptions().Level(2).Render());
  ASSERT_TRUE(w.WaitHomeReady());
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/home.png"));
  w.game()->SetState(Game::States::Playing);
  w.Step();
  w.game()->SetState(Game::States::Win);
  w.RunFor(0.5f);
  EXPECT_TRUE(w.Shot(dir + "/win_drain.png"));
  ASSERT_TRUE(w.Until([&] { return World::Shown(w.win()->bNext.get()); }, 10));
  w.Step();
  EXPECT_TRUE(w.Shot(dir + "/win.png"));
  w.game()->SetState(Game::States::Lose);
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/lose.png"));
}

TEST(ScreenPictures, HudSlateAfterTheThirdOfFiveFindsAndWin) {
  const std::string dir = ShotsDir();
  if (dir.empty()) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  World w(WorldOptions().Render());
  ASSERT_TRUE(w.WaitHomeReady());
  w.TapButton(w.home()->bPlay.get());
  w.RunFor(1.2f);
  EXPECT_TRUE(w.Shot(dir + "/hud_eyes.png"));
  ASSERT_TRUE(w.Until([&] { return w.player()->IsControllable; }, 5));
  w.RunFor(game::MenuGame::kSkipDelay);
  EXPECT_TRUE(w.Shot(dir + "/hud.png"));
  w.FindKid(0);
  w.Continue();
  w.FindKid(1);
  w.Continue();
  w.FindKid(2);
  w.RunFor(0.5f);
  EXPECT_TRUE(w.Shot(dir + "/slate_sliding.png"));
  w.RunFor(1.7f);
  EXPECT_TRUE(w.Shot(dir + "/slate.png"));
  w.Continue();
  w.FindKid(3);
  w.Continue();
  w.FindKid(4);
  ASSERT_TRUE(w.Until([&] { return w.state() == Game::States::Win; }, 6));
  ASSERT_TRUE(w.Until([&] { return World::Shown(w.win()->bNext.get()); }, 10));
  w.Step();
  EXPECT_TRUE(w.Shot(dir + "/win_played.png"));
}

}  // namespace
}  // namespace ui_test
