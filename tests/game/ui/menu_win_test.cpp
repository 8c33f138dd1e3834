#include "game/ui/menu_win.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/ui/menu_lose.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

using game::Game;
using game::MenuWin;

TEST(MenuWin, TimerTextIsTheMapTimerFormat) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  MenuWin* win = w.win();
  ASSERT_NE(win, nullptr);
  struct Case {
    float t;
    const char* text;
  };
  for (const Case c : {Case{75.5f, "01:15:50"}, Case{0, "00:00:00"}, Case{59.999f, "00:59:99"}, Case{60, "01:00:00"},
                       Case{0.75f, "00:00:75"}, Case{6000, "100:00:00"}}) {
    win->timer = c.t;
    EXPECT_EQ(win->GetTimerToString(), c.text) << c.t;
    EXPECT_EQ(win->GetTimerToString(), game::Map::TimeToString(c.t));
  }
}

TEST(MenuWin, TheBonusDrainsFiftyTimesFasterThenNextLeadsHome) {
  World w(WorldOptions().Level(2));  // Map1, star goal 40
  ASSERT_TRUE(w.WaitHomeReady());
  w.game()->SetState(Game::States::Playing);
  w.Step();
  w.game()->SetState(Game::States::Win);
  MenuWin* win = w.win();
  ASSERT_TRUE(World::Shown(win));
  EXPECT_EQ(w.data()->GetLevel(), 3) << "the win advanced the level";
  EXPECT_FALSE(World::Shown(win->bNext.get())) << "next waits for the drain";
  EXPECT_TRUE(win->draining());
  float last = win->timer;
  int frames = 0;
  while (win->timer > 0 && frames < 1000) {
    w.Step();
    ++frames;
    EXPECT_EQ(TextOf(win->tTimer.get()), win->GetTimerToString()) << "frame " << frames;
    if (win->timer > 0) {
      EXPECT_NEAR(last - win->timer, 50 * kDt, 1e-3f) << "50 x the frame time";
      EXPECT_FALSE(World::Shown(win->bNext.get()));
    }
    last = win->timer;
  }
  w.Step();
  EXPECT_EQ(win->timer, 0.0f);
  EXPECT_EQ(TextOf(win->tTimer.get()), "00:00:00");
  EXPECT_TRUE(World::Shown(win->bNext.get())) << "next comes when the timer reaches zero";
  EXPECT_FALSE(win->draining());
  w.TapButton(win->bNext.get());
  EXPECT_EQ(w.state(), Game::States::Home);
  EXPECT_FALSE(World::Shown(win));
}

TEST(MenuLose, RetryLeadsHome) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  w.game()->SetState(Game::States::Playing);
  w.Step();
  w.game()->SetState(Game::States::Lose);
  ASSERT_TRUE(World::Shown(w.lose()));
  w.Step();
  w.TapButton(w.lose()->bRetry.get());
  EXPECT_EQ(w.state(), Game::States::Home);
  EXPECT_FALSE(World::Shown(w.lose()));
}

}  // namespace
}  // namespace ui_test
