/*
 * Checks the home screen as the hub of the game: which panels open over it, and how play leaves
 * it. Each test builds a World, waits until home is ready and taps the real buttons, then reads
 * visibility and the game state. The lock over the level choice depends on the saved level but
 * only covers the button, which keeps working underneath. Play passes through an interstitial
 * request, which either lets it through at once or holds the Home state until the advert's hidden
 * event.
 */
#include "game/ui/menu_home.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/services/setting_manager.hpp"
#include "game/ui/menu_shop.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

using game::Game;

TEST(MenuHome, TheLockCoversTheLevelChoiceUpToLevelTwo) {
  struct Case {
    int level;
    bool locked;
  };
  // Levels 2 and 3 sit on either side of the limit, and 12 adds a two-digit level text. Each case
  // gets its own World, so no panel or saved level carries over to the next.
  for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{12, false}}) {
    World w(WorldOptions().Level(c.level));
    ASSERT_TRUE(w.WaitHomeReady()) << "level " << c.level;
    game::MenuHome* home = w.home();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->gLock) << "the lock overlay is wired";
    EXPECT_EQ(World::Shown(home->gLock.get()), c.locked) << "level " << c.level;
    EXPECT_TRUE(World::Shown(home->bLevels.get())) << "the level choice stays on screen, locked or not";
    EXPECT_EQ(home->bLevels->onClick.ListenerCount(), 1u) << "and keeps its listener";
    EXPECT_EQ(TextOf(home->tLevel.get()), "Level " + std::to_string(c.level));
    w.TapButton(home->bSetting.get());
    game::SettingManager* settings = w.engine().FindObjectOfType<game::SettingManager>(true);
    ASSERT_TRUE(settings && settings->isShown()) << "the settings panel opens over the home screen";
    w.TapButton(settings->bClose.get());
    EXPECT_FALSE(settings->isShown());
    // The level choice and the shop open over the home screen, locked or not.
    w.TapButton(home->bLevels.get());
    EXPECT_TRUE(World::Shown(home->menuChooseLevel.get())) << "level " << c.level;
    // Closed before the shop is tapped, so that the home screen's own button is in front again.
    home->menuChooseLevel->Hide();
    w.TapButton(home->bShop.get());
    EXPECT_TRUE(World::Shown(home->menuShop.get())) << "level " << c.level;
    EXPECT_EQ(w.state(), Game::States::Home);
    EXPECT_TRUE(World::Shown(home));
  }
}

TEST(MenuHome, PlayEntersPlayingAtOnceWithoutAnAdvertAndAfterOneWhenOneIsDue) {
  World w(WorldOptions().Ads());
  // An advert is ready from the start, so the count of zero after the first play comes from the
  // first-request rule and not from a lack of adverts.
  w.testAds.interstitialReady = true;
  ASSERT_TRUE(w.WaitHomeReady());
  // The first interstitial request of a run never shows one.
  w.TapButton(w.home()->bPlay.get());
  EXPECT_EQ(w.state(), Game::States::Playing);
  EXPECT_FALSE(World::Shown(w.home())) << "Playing hides the home screen";
  EXPECT_EQ(w.testAds.interstitialsShown, 0);

  w.game()->SetState(Game::States::Home);
  ASSERT_TRUE(w.WaitHomeReady());
  EXPECT_TRUE(World::Shown(w.home()->bPlay.get())) << "Init shows the play button again";
  w.RunFor(w.ads()->delayInterstitial() + 0.1f);  // the interstitial pause runs out
  w.TapButton(w.home()->bPlay.get());
  EXPECT_EQ(w.testAds.interstitialsShown, 1) << "an interstitial is due now";
  EXPECT_EQ(w.state(), Game::States::Home) << "play waits for the advert";
  w.ads()->OnInterstitialDisplayedEvent();
  w.Step(3);
  EXPECT_EQ(w.state(), Game::States::Home);
  w.ads()->OnInterstitialHiddenEvent();
  // Read straight after the hidden event with no Step: the callback itself enters Playing.
  EXPECT_EQ(w.state(), Game::States::Playing) << "the advert closed";
}

}  // namespace
}  // namespace ui_test
