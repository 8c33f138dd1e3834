/*
 * Tests the win and lose screens, from the bonus timer to the way home. Entering Win turns the
 * play time into a bonus, which drains to zero while the gauge and stars fill; the next button
 * appears only then, so tests wait for it before tapping. A map's best time and stars are kept
 * apart from what the latest win shows, and a slower win must not lower them. Some tests find the
 * kids to get a real play time, others set the state directly when only the screen matters.
 */
#include "game/ui/menu_win.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_lose.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

using game::Game;
using game::MenuWin;

// Counts a star by its colour matching starColor. An empty slot counts as unlit.
int LitStars(const MenuWin* win) {
  int lit = 0;
  for (auto& s : win->stars) lit += s && s->color == win->starColor;
  return lit;
}

TEST(MenuWin, TimerTextIsTheMapTimerFormat) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  MenuWin* win = w.win();
  ASSERT_NE(win, nullptr);
  struct Case {
    float t;
    const char* text;
  };
  // The format is minutes, seconds and hundredths: 75.5 s is 1 min, 15 s and 50 hundredths.
  // Fractions are cut and not rounded, so 59.999 stays at 00:59:99, and minutes run past 99
  // because there is no hour field.
  for (const Case c : {Case{75.5f, "01:15:50"}, Case{0, "00:00:00"}, Case{59.999f, "00:59:99"}, Case{60, "01:00:00"},
                       Case{0.75f, "00:00:75"}, Case{6000, "100:00:00"}}) {
    // Written and read with no Step in between, so nothing can change the value before it is
    // formatted.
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
  // The frame limit turns a drain that never ends into a failed check instead of a hang. At 50
  // times real time, a bonus of 80 s is gone in about 1.6 s.
  while (win->timer > 0 && frames < 1000) {
    w.Step();
    ++frames;
    EXPECT_EQ(TextOf(win->tTimer.get()), win->GetTimerToString()) << "frame " << frames;
    // The last frame is left out because the timer stops at zero, so that step can be smaller than
    // 50 frame times.
    if (win->timer > 0) {
      EXPECT_NEAR(last - win->timer, 50 * kDt, 1e-3f) << "50 x the frame time";
      EXPECT_FALSE(World::Shown(win->bNext.get()));
    }
    last = win->timer;
  }
  // One more frame after the timer reached zero, before the next button and the end of the drain
  // are checked.
  w.Step();
  EXPECT_EQ(win->timer, 0.0f);
  EXPECT_EQ(TextOf(win->tTimer.get()), "00:00:00");
  EXPECT_TRUE(World::Shown(win->bNext.get())) << "next comes when the timer reaches zero";
  EXPECT_FALSE(win->draining());
  w.TapButton(win->bNext.get());
  EXPECT_EQ(w.state(), Game::States::Home);
  EXPECT_FALSE(World::Shown(win));
}

TEST(MenuWin, PlayTimeGivesTheBonusAndTheMapKeepsItsBestTimeAndStars) {
  World w(WorldOptions().Level(2));  // Map1: goal 40 s, bonus 80 s minus the play time
  w.PlayAndWaitControl();
  w.RunFor(10);
  w.FindKid(0);
  w.Continue();
  w.FindKid(1);
  ASSERT_TRUE(w.Until([&] { return w.state() == Game::States::Win; }, 6));
  game::MenuWin* win = w.win();
  const float fast = w.hud()->playTime();
  EXPECT_GT(fast, 14);
  EXPECT_LT(fast, 22);
  // The drain starts while Until is still stepping, so the exact bonus can't be read here. The
  // middle of two frames with a tolerance of two accepts from zero to four frames of drain.
  EXPECT_NEAR(win->timer, game::MenuWin::BonusFor(fast, 40) - 2 * 50 * kDt, 2 * 50 * kDt + 1e-3f);
  EXPECT_EQ(TextOf(win->tTime.get()), "TIME " + game::Map::TimeToString(fast));
  EXPECT_FLOAT_EQ(w.data()->GetTimerMap(1), fast) << "the first win is the best time";
  ASSERT_TRUE(w.Until([&] { return World::Shown(win->bNext.get()); }, 5));
  EXPECT_EQ(win->starsEarned(), 3) << "well within the goal";
  EXPECT_EQ(w.data()->GetStarsMap(1), 3);
  EXPECT_EQ(LitStars(win), 3) << "the stars shown are the stars kept";
  EXPECT_NEAR(win->sliderStar->value(), 1.0f, 1e-6f);
  w.TapButton(win->bNext.get());
  ASSERT_EQ(w.state(), Game::States::Home);

  // Level 3 replays Map1 (the last map); a slow win keeps the best time and stars.
  w.PlayAndWaitControl();
  w.RunFor(60);
  w.FindKid(0);
  w.Continue();
  w.FindKid(1);
  ASSERT_TRUE(w.Until([&] { return w.state() == Game::States::Win; }, 6));
  const float slow = w.hud()->playTime();
  // More than 64 s of play leaves a bonus below 80 - 64 = 16 s, which earns one star where the
  // fast win earned three.
  EXPECT_GT(slow, 64);
  ASSERT_TRUE(w.Until([&] { return World::Shown(win->bNext.get()); }, 5));
  EXPECT_EQ(win->starsEarned(), 1) << "bonus " << game::MenuWin::BonusFor(slow, 40);
  EXPECT_EQ(LitStars(win), 1);
  EXPECT_NEAR(win->gauge(), game::MenuWin::BonusFor(slow, 40) / (40 * game::MenuWin::kGaugeSpan), 1e-3f)
      << "the gauge ends on the bonus";
  EXPECT_FLOAT_EQ(w.data()->GetTimerMap(1), fast);
  EXPECT_EQ(w.data()->GetStarsMap(1), 3);
  EXPECT_EQ(TextOf(win->tBestTime.get()), "BEST TIME " + game::Map::TimeToString(fast));
}

TEST(MenuWin, NextShowsAnInterstitialOnlyOnceThePauseIsOver) {
  World w(WorldOptions().Ads());
  w.testAds.interstitialReady = true;
  w.PlayAndWaitControl();  // the first request (play) never shows one
  w.game()->SetState(Game::States::Win);
  ASSERT_TRUE(w.Until([&] { return World::Shown(w.win()->bNext.get()); }, 5));
  // Waits on the win screen after the drain, so the request made by next falls outside the pause
  // and gets its advert.
  w.RunFor(w.ads()->delayInterstitial() + 0.1f);
  w.TapButton(w.win()->bNext.get());
  EXPECT_EQ(w.testAds.interstitialsShown, 1) << "the pause has run out";
  EXPECT_EQ(w.state(), Game::States::Win);
  w.ads()->OnInterstitialDisplayedEvent();
  w.ads()->OnInterstitialHiddenEvent();
  EXPECT_EQ(w.state(), Game::States::Home) << "home once the advert is closed";

  // The advert just shown starts the pause afresh. This whole round has to fit inside it, which is
  // why the win is set directly and no time is added before the tap.
  w.PlayAndWaitControl();
  w.game()->SetState(Game::States::Win);
  ASSERT_TRUE(w.Until([&] { return World::Shown(w.win()->bNext.get()); }, 5));
  w.TapButton(w.win()->bNext.get());
  EXPECT_EQ(w.testAds.interstitialsShown, 1) << "within the pause no advert";
  EXPECT_EQ(w.state(), Game::States::Home) << "home at once";
}

// Loses after a single frame of play by setting the state, since only the screen and its way back
// home are under test.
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
