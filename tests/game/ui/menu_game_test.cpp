/*
 * Drives the in-level HUD through a full game World by tapping buttons and stepping frames. It
 * follows one level from the covered-eyes countdown, when the player has no control, to the point
 * where back and skip work. The skip button has two separate conditions: it pops in after a delay,
 * and it is interactable when a rewarded advert is ready. The advert callbacks are fired by hand
 * in the order displayed, reward, hidden, and leaving out the reward stands for an advert closed
 * early. Button state is refreshed by a frame, so a Step comes between changing a condition and
 * checking it.
 */
#include "game/ui/menu_game.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/level/map.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/menu_win.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

using game::Game;

// Reads x alone as the measure of the pop-in: 0 is invisible, 1 is in place.
float ScaleOf(const engine::Component* c) {
  return c->transform()->localScale().x;
}

TEST(MenuGame, AFreshLevelCountsFromZeroAndTheCountdownLocksTheHud) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  game::MenuGame* hud = w.hud();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(TextOf(hud->tSlate.get()), "0/5") << "the rebuild after the kids were made";
  w.TapButton(w.home()->bPlay.get());
  ASSERT_EQ(w.state(), Game::States::Playing);
  ASSERT_TRUE(World::Shown(hud));
  EXPECT_EQ(TextOf(hud->tSlate.get()), "0/5");
  EXPECT_FALSE(World::Shown(hud->bSlate.get())) << "no slate button while the eyes are covered";
  EXPECT_FALSE(w.player()->IsControllable);
  ASSERT_TRUE(World::Shown(hud->gEyes.get())) << "the countdown of the covered eyes";
  EXPECT_EQ(TextOf(hud->tEyes.get()), "3");
  // Long enough into the countdown for the text to have dropped from 3 to 2, and short enough that
  // the player still has no control.
  w.RunFor(1.2f);
  EXPECT_EQ(TextOf(hud->tEyes.get()), "2");
  // Back does nothing during the countdown, tapped or clicked from code.
  w.TapButton(hud->bBack.get());
  hud->bBack->Click();
  w.Step();
  EXPECT_EQ(w.state(), Game::States::Playing);
  ASSERT_TRUE(w.Until([&] { return w.player()->IsControllable; }, 3));
  // The play clock already stands at TIME_TO_HIDE when control is handed over, so the hiding time
  // counts towards the level's play time.
  EXPECT_NEAR(w.hud()->playTime(), game::Character::TIME_TO_HIDE, 0.1f);
  EXPECT_FALSE(World::Shown(hud->gEyes.get())) << "the countdown ends with the covered eyes";
  EXPECT_TRUE(World::Shown(hud->bSlate.get())) << "the slate button comes back";
  w.TapButton(hud->bBack.get());
  EXPECT_EQ(w.state(), Game::States::Home) << "back works once the seeker has control";
}

TEST(MenuGame, TheSkipButtonPopsInAfterTenSecondsWithABounce) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  w.TapButton(w.home()->bPlay.get());
  game::MenuGame* hud = w.hud();
  // The same pointer is read again after the trip home and back, so the HUD's button has to
  // outlive a single level.
  const engine::Component* skip = hud->bSkip.get();
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(ScaleOf(skip), 0.0f);
  w.RunFor(game::MenuGame::kSkipDelay - 0.1f);
  EXPECT_EQ(ScaleOf(skip), 0.0f) << "invisible for 10 s";
  // The steps add up around the delay: 9.9 s, then 10.15 s with the bounce begun, 10.25 s still
  // short of full size, and 10.31 s just past the 0.3 s the bounce takes.
  w.RunFor(0.25f);
  EXPECT_GT(ScaleOf(skip), 0.0f) << "bouncing in";
  w.RunFor(0.1f);
  EXPECT_LT(ScaleOf(skip), 1.0f) << "still bouncing 0.25 s after the delay";
  w.RunFor(0.06f);
  EXPECT_FLOAT_EQ(ScaleOf(skip), 1.0f) << "in place 0.3 s after the delay";
  // A second entry to Playing starts the pop-in again.
  w.game()->SetState(Game::States::Home);
  ASSERT_TRUE(w.WaitHomeReady());
  w.TapButton(w.home()->bPlay.get());
  EXPECT_EQ(ScaleOf(skip), 0.0f);
}

TEST(MenuGame, SkipWinsOnlyWithAFullyWatchedRewardedAdvert) {
  // Rewarded adverts off (the default): the button stays non-interactable and a click reports false.
  {
    World w;
    w.PlayAndWaitControl();
    w.RunFor(game::MenuGame::kSkipDelay);
    game::MenuGame* hud = w.hud();
    EXPECT_FALSE(hud->bSkip->interactable) << "no rewarded advert ready";
    w.Tap(w.ButtonCentre(hud->bSkip.get()));
    // Set and clicked with no Step in between, because a frame would let the HUD work the flag out
    // again.
    hud->bSkip->interactable = true;  // even a click that gets through reports no reward
    hud->bSkip->Click();
    w.Step();
    EXPECT_EQ(w.state(), Game::States::Playing);
  }
  // An advert closed before the reward: the level goes on; watched to the end: Win.
  {
    World w(WorldOptions().Ads());
    w.PlayAndWaitControl();
    w.RunFor(game::MenuGame::kSkipDelay);
    game::MenuGame* hud = w.hud();
    EXPECT_FALSE(hud->bSkip->interactable);
    w.testAds.rewardedReady = true;
    w.Step();
    EXPECT_TRUE(hud->bSkip->interactable) << "interactable exactly when a rewarded advert is ready";
    w.TapButton(hud->bSkip.get());
    EXPECT_EQ(w.testAds.rewardedShown, 1);
    w.ads()->OnRewardedAdDisplayedEvent();
    w.testAds.rewardedReady = false;
    // Readiness is withdrawn while the advert is displayed, to show that the HUD doesn't refresh
    // the button until the hidden event. The Step after that event then turns it off.
    w.Step(3);
    EXPECT_TRUE(hud->bSkip->interactable) << "left as it was while the advert covers the screen";
    w.ads()->OnRewardedAdHiddenEvent();
    w.Step();
    EXPECT_EQ(w.state(), Game::States::Playing) << "closed early: no win";
    EXPECT_FALSE(hud->bSkip->interactable);

    w.testAds.rewardedReady = true;
    w.Step();
    w.TapButton(hud->bSkip.get());
    EXPECT_EQ(w.testAds.rewardedShown, 2);
    w.ads()->OnRewardedAdDisplayedEvent();
    w.ads()->OnRewardedAdReceivedRewardEvent();
    w.ads()->OnRewardedAdHiddenEvent();
    // Checked without a Step, so the win has to come from the callbacks themselves and not from a
    // later frame.
    EXPECT_EQ(w.state(), Game::States::Win);
    EXPECT_EQ(w.data()->GetLevel(), 2) << "counted as a won level";
    EXPECT_TRUE(World::Shown(w.win()));
    EXPECT_EQ(w.win()->timer, 0.0f) << "a skipped level has no time bonus";
    // Level 1 plays map 0, as levels count from 1 and maps from 0. The value -1000 is what a map
    // without a best time reads.
    EXPECT_EQ(w.data()->GetTimerMap(0), -1000.0f) << "nor a best time";
  }
  // While the controls are locked (a guided move, an elevator ride) skip does nothing, like back.
  {
    World w(WorldOptions().Ads());
    w.PlayAndWaitControl();
    w.RunFor(game::MenuGame::kSkipDelay);
    game::MenuGame* hud = w.hud();
    w.testAds.rewardedReady = true;
    w.Step();
    // The advert is ready and the button is in place, so the control flag is the one thing left
    // that can stop the tap. Setting it back and tapping again proves that.
    w.player()->IsControllable = false;
    w.TapButton(hud->bSkip.get());
    EXPECT_EQ(w.testAds.rewardedShown, 0);
    EXPECT_EQ(w.state(), Game::States::Playing);
    w.player()->IsControllable = true;
    w.TapButton(hud->bSkip.get());
    EXPECT_EQ(w.testAds.rewardedShown, 1);
  }
}

}  // namespace
}  // namespace ui_test
