// Pictures of every screen, for looking at them: set PEEKABOO_UI_SHOTS to a folder and run
//   PEEKABOO_UI_SHOTS=/tmp/shots SDL_VIDEODRIVER=offscreen game_tests --gtest_filter='ScreenPictures.*'
// Without the variable the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/ui/button.hpp"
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

}  // namespace
}  // namespace ui_test
