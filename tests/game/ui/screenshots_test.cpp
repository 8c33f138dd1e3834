// Pictures of every screen, for looking at them: set PEEKABOO_UI_SHOTS to a folder and run
//   PEEKABOO_UI_SHOTS=/tmp/shots SDL_VIDEODRIVER=offscreen game_tests --gtest_filter='ScreenPictures.*'
// Without the variable the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/ui/button.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/b_skin.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_choose_level.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/menu_lose.hpp"
#include "game/ui/menu_shop.hpp"
#include "game/ui/menu_win.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

using game::Game;

// An unset variable and one set to nothing both give an empty string, which the tests take as the
// sign to skip.
std::string ShotsDir() {
  const char* d = std::getenv("PEEKABOO_UI_SHOTS");
  return d && *d ? std::string(d) : std::string();
}

TEST(ScreenPictures, HomeWinAndLose) {
  const std::string dir = ShotsDir();
  // Comes before the World is built, so a skipped test costs no start-up. GTEST_SKIP returns from
  // the test at once.
  if (dir.empty()) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  World w(WorldOptions().Level(2).Render());
  ASSERT_TRUE(w.WaitHomeReady());
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/home.png"));
  w.game()->SetState(Game::States::Playing);
  w.Step();
  w.game()->SetState(Game::States::Win);
  // Half a second drains 25 s, so of the nearly 80 s bonus about 55 s is left and the picture
  // catches the timer mid-way.
  w.RunFor(0.5f);
  EXPECT_TRUE(w.Shot(dir + "/win_drain.png"));
  ASSERT_TRUE(w.Until([&] { return World::Shown(w.win()->bNext.get()); }, 10));
  w.Step();
  EXPECT_TRUE(w.Shot(dir + "/win.png"));
  // Goes straight from Win to Lose, as the picture needs the screen and not a lost level.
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
  // Falls inside the covered-eyes countdown, while its number is still on screen.
  w.RunFor(1.2f);
  EXPECT_TRUE(w.Shot(dir + "/hud_eyes.png"));
  ASSERT_TRUE(w.Until([&] { return w.player()->IsControllable; }, 5));
  // The skip button's delay starts on entering the level, well before control is handed over. A
  // full delay from here also covers its bounce, so the picture shows the button in place.
  w.RunFor(game::MenuGame::kSkipDelay);
  EXPECT_TRUE(w.Shot(dir + "/hud.png"));
  w.FindKid(0);
  w.Continue();
  w.FindKid(1);
  w.Continue();
  w.FindKid(2);
  // The first picture is taken early, with the slate still on the move, the second 2.2 s after the
  // find with everything at rest. Continue comes only after both, as it would close the slate.
  w.RunFor(0.5f);
  EXPECT_TRUE(w.Shot(dir + "/slate_sliding.png"));
  w.RunFor(1.7f);
  EXPECT_TRUE(w.Shot(dir + "/slate.png"));
  w.Continue();
  w.FindKid(3);
  w.Continue();
  w.FindKid(4);
  // The fifth find has no Continue after it: with no kids left, the level goes on to Win by
  // itself.
  ASSERT_TRUE(w.Until([&] { return w.state() == Game::States::Win; }, 6));
  ASSERT_TRUE(w.Until([&] { return World::Shown(w.win()->bNext.get()); }, 10));
  w.Step();
  EXPECT_TRUE(w.Shot(dir + "/win_played.png"));
}

// Each page of the level choice on level 5 with the first map's best time and stars, then the shop
// with Robot unlocked and worn, Ninja and Dino locked.
TEST(ScreenPictures, LevelChoicePagesAndShop) {
  const std::string dir = ShotsDir();
  if (dir.empty()) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  World w(WorldOptions().Level(5).Render());
  ASSERT_TRUE(w.WaitHomeReady());
  // Set before the level choice is opened, so the pages are drawn with them. The times should read
  // 01:15:50 and 01:42:25.
  w.data()->SetTimerMap(0, 75.5f);
  w.data()->SetStarsMap(0, 3);
  w.data()->SetTimerMap(1, 102.25f);
  w.data()->SetStarsMap(1, 2);
  // The home screen holds this panel through a more general type, so the cast is needed to reach
  // its page and back buttons.
  auto* levels = dynamic_cast<game::MenuChooseLevel*>(w.home()->menuChooseLevel.get());
  ASSERT_NE(levels, nullptr);
  w.TapButton(w.home()->bLevels.get());
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/levels_page1.png"));
  w.TapButton(levels->bRight.get());
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/levels_page2.png"));
  w.TapButton(levels->bRight.get());
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/levels_page3.png"));
  w.TapButton(levels->bBack.get());
  // Unlocks directly in the saved data, with no advert, and before the shop opens so that the card
  // comes up ready to tap.
  w.data()->UnlockSkin("Robot");
  w.TapButton(w.home()->bShop.get());
  w.Step(2);
  game::MenuShop* shop = w.home()->menuShop.get();
  ASSERT_NE(shop, nullptr);
  // Takes active cards only, which is enough because the shop is open at this point.
  for (game::BSkin* s : shop->gameObject()->GetComponentsInChildren<game::BSkin>())
    if (s->label == "Robot") w.TapButton(s->button());
  w.RunFor(0.6f);
  EXPECT_TRUE(w.Shot(dir + "/shop.png"));
  w.TapButton(shop->bBack.get());
  w.Step(2);
  EXPECT_TRUE(w.Shot(dir + "/home_robot.png"));
}

// The seeker's hands in each skin, over the home screen's house.
TEST(ScreenPictures, HandsOfEverySkin) {
  const std::string dir = ShotsDir();
  if (dir.empty()) GTEST_SKIP() << "PEEKABOO_UI_SHOTS is not set";
  World w(WorldOptions().Render());
  ASSERT_TRUE(w.WaitHomeReady());
  for (const char* label : {"Classic", "Ninja", "Robot", "Dino"}) {
    w.data()->SetSkin(label);
    // Saving a skin doesn't change the hands by itself, so the change is asked for here, without
    // the shop. The time that follows lets it finish before the picture.
    w.player()->character->OnChangeHandL();
    w.RunFor(1.2f);
    EXPECT_TRUE(w.Shot(dir + "/hands_" + label + ".png"));
  }
}

}  // namespace
}  // namespace ui_test
