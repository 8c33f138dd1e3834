/*
 * Plays levels in a simulated game and checks the slate, the board that shows one tile for each
 * kid. A find or the HUD's slate button opens it, which takes control from the player and hides
 * that HUD button; continue closes it and gives both back. After the last find there is no
 * continue, and the win screen takes over. Game time moves only when a test steps the world, so
 * the checks on the slide and the stamp depend on the sum of the steps before them, and an added
 * step shifts all that follow.
 */
#include "game/ui/menu_ardoise.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/menu_win.hpp"
#include "game/ui/ui_kids.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

using game::Game;

// The index must be that of an existing tile, from 0 to the number of tiles less one: nothing
// checks it, and a negative one would turn into a huge size_t.
engine::ui::Image* Mark(game::MenuArdoise* slate, int i) {
  return slate->tiles()[static_cast<size_t>(i)]->checkMark.get();
}
// Only x is read. A scale of 0 means no tick, 1 a tick at rest, and kStampScale a stamp that has
// not started to shrink.
float MarkScale(game::MenuArdoise* slate, int i) {
  return Mark(slate, i)->transform()->localScale().x;
}
// The position is compared with the screen's width: half the width is the board's place at rest.
float TabletX(World& w) {
  return w.slate()->tablet->transform()->position().x;
}

TEST(MenuArdoise, TheThirdOfFiveFindsSlidesTheBoardInAndStampsItsTile) {
  World w;
  w.PlayAndWaitControl();
  game::MenuArdoise* slate = w.slate();
  ASSERT_EQ(slate->tiles().size(), 5u);
  // Tiles and kids share one order, so index 2 below means the third kid and the third tile alike.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(slate->tiles()[static_cast<size_t>(i)]->iKidIcon->sprite,
              w.map()->kidsInMap[static_cast<size_t>(i)]->kidSprite)
        << "tile " << i << " shows kid " << i << "'s portrait";
  // Each of the first two finds is closed with continue, so the slate is shut and control is back
  // before the third find is examined.
  w.FindKid(0);
  w.Continue();
  w.FindKid(1);
  w.Continue();
  EXPECT_FALSE(World::Shown(slate));
  EXPECT_TRUE(w.player()->IsControllable) << "continue gives control back";
  EXPECT_TRUE(World::Shown(w.hud()->bSlate.get()));

  const float screenW = static_cast<float>(w.engine().screenWidth());
  w.FindKid(2);
  ASSERT_TRUE(World::Shown(slate));
  // The board starts about two screen widths out, against half a width at rest. The bound of 1.9
  // leaves room for the first moments of the slide.
  EXPECT_GT(TabletX(w), 1.9f * screenW) << "the board comes from the right";
  EXPECT_EQ(TextOf(slate->tChildCOunt.get()), "3/5");
  EXPECT_EQ(TextOf(w.hud()->tSlate.get()), "3/5");
  EXPECT_FALSE(w.player()->IsControllable);
  EXPECT_FALSE(World::Shown(w.hud()->bSlate.get()));
  EXPECT_FLOAT_EQ(MarkScale(slate, 2), game::UiKids::kStampScale) << "the stamp starts 15 times too large";
  EXPECT_EQ(Mark(slate, 2)->color, (engine::Color{0, 1, 0, 0})) << "and clear";
  EXPECT_FLOAT_EQ(MarkScale(slate, 0), 1.0f);
  EXPECT_FLOAT_EQ(MarkScale(slate, 3), 0.0f) << "kids not found have no tick";

  // Back does nothing while the slate is open: the board covers it, and a click has no control.
  w.Tap(w.ButtonCentre(w.hud()->bBack.get()));
  // Click reaches the button directly, whatever lies over it, so here the refusal cannot come from
  // the board covering it.
  w.hud()->bBack->Click();
  EXPECT_EQ(w.state(), Game::States::Playing);

  // The checks stand on both sides of each change: about 0.9 s and 1.05 s around the end of the
  // slide at 1 s, 1.4 s and 1.7 s around the start of the stamp at 1.5 s, and 2.1 s after its end
  // at 2 s.
  w.RunFor(0.85f);  // ~0.9 s after the find
  EXPECT_GT(TabletX(w), 0.5f * screenW + 0.5f) << "still sliding";
  EXPECT_FALSE(World::Shown(slate->bContinue.get())) << "no continue during the slide";
  w.RunFor(0.15f);
  EXPECT_FLOAT_EQ(TabletX(w), 0.5f * screenW) << "the board stops at the centre after 1 s";
  EXPECT_TRUE(World::Shown(slate->bContinue.get())) << "continue comes at the end of the slide";
  w.RunFor(0.35f);  // ~1.4 s
  EXPECT_FLOAT_EQ(MarkScale(slate, 2), game::UiKids::kStampScale) << "the stamp waits 1.5 s";
  EXPECT_EQ(Mark(slate, 2)->color.a, 0.0f);
  w.RunFor(0.3f);  // ~1.7 s
  EXPECT_LT(MarkScale(slate, 2), game::UiKids::kStampScale) << "shrinking";
  EXPECT_GT(Mark(slate, 2)->color.a, 0.0f) << "fading in";
  w.RunFor(0.4f);  // ~2.1 s
  EXPECT_FLOAT_EQ(MarkScale(slate, 2), 1.0f) << "on the tile 0.5 s after it started";
  EXPECT_EQ(Mark(slate, 2)->color, (engine::Color{0, 1, 0, 1}));
  w.Continue();
  EXPECT_FALSE(World::Shown(slate));
  EXPECT_TRUE(w.player()->IsControllable);
}

TEST(MenuArdoise, NoContinueAfterTheLastFindAndTheWinHidesTheSlate) {
  World w(WorldOptions().Level(2));  // Map1: 2 kids
  w.PlayAndWaitControl();
  w.FindKid(0);
  w.Continue();
  w.FindKid(1);
  game::MenuArdoise* slate = w.slate();
  EXPECT_EQ(TextOf(slate->tChildCOunt.get()), "2/2");
  EXPECT_EQ(TextOf(w.hud()->tSlate.get()), "2/2");
  // Set inside the condition below and never cleared, so a continue button seen at one check is
  // remembered even if it is gone again by the time the level is won.
  bool continueSeen = false;
  ASSERT_TRUE(w.Until(
      [&] {
        continueSeen = continueSeen || World::Shown(slate->bContinue.get());
        return w.state() == Game::States::Win;
      },
      6))
      << "the level ends on its own";
  EXPECT_FALSE(continueSeen) << "no continue button after the last find";
  EXPECT_FALSE(World::Shown(slate)) << "Win hides the slate";
  EXPECT_TRUE(World::Shown(w.win()));
}

TEST(MenuArdoise, AResumedLevelStartsAtTwoWithTicksAndNoStamp) {
  // Five kids with the first two already found, which is where the counts of 2 and "2/5" below
  // come from.
  const std::string saved =
      "[{\"skinId\":0,\"spotId\":0,\"haveBeenFound\":true},{\"skinId\":1,\"spotId\":1,\"haveBeenFound\":true},"
      "{\"skinId\":2,\"spotId\":2,\"haveBeenFound\":false},{\"skinId\":3,\"spotId\":3,\"haveBeenFound\":false},"
      "{\"skinId\":4,\"spotId\":4,\"haveBeenFound\":false}]";
  World w(WorldOptions().Kids(saved));
  ASSERT_TRUE(w.WaitHomeReady());
  game::MenuArdoise* slate = w.slate();
  ASSERT_EQ(slate->tiles().size(), 5u);
  EXPECT_EQ(slate->kidsFound, 2);
  EXPECT_EQ(TextOf(w.hud()->tSlate.get()), "2/5");
  w.RunFor(1.05f);
  // Colour tells the two kinds of tick apart: a stamped one ends green, as in the first test,
  // while one restored from the save keeps its white.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(MarkScale(slate, i), i < 2 ? 1.0f : 0.0f) << "tile " << i;
    EXPECT_EQ(Mark(slate, i)->color, engine::Color::White()) << "tile " << i << ": no stamp colour";
  }
  w.TapButton(w.home()->bPlay.get());
  ASSERT_TRUE(w.Until([&] { return w.player()->IsControllable; }, 5));
  EXPECT_EQ(TextOf(w.hud()->tSlate.get()), "2/5");
  w.TapButton(w.hud()->bSlate.get());
  ASSERT_TRUE(World::Shown(slate)) << "the HUD's slate button opens the slate";
  EXPECT_EQ(TextOf(slate->tChildCOunt.get()), "2/5");
  EXPECT_EQ(TextOf(slate->tLevelCount.get()), "Level 1");
  EXPECT_FALSE(w.player()->IsControllable);
  w.Continue();
  EXPECT_TRUE(w.player()->IsControllable);
  // A find after resuming must add to the two that were restored: 2 + 1 gives "3/5", not "1/5".
  w.FindKid(2);
  EXPECT_EQ(TextOf(slate->tChildCOunt.get()), "3/5") << "the counters resume where they were";
}

TEST(MenuArdoise, OpenedFromTheHudItShowsTheLevelLine) {
  World w(WorldOptions().Level(12));  // past the last map: Map1
  w.PlayAndWaitControl();
  w.TapButton(w.hud()->bSlate.get());
  game::MenuArdoise* slate = w.slate();
  // The level line shows the player's level, 12, while the count comes from the map that was
  // loaded, with its two kids.
  EXPECT_EQ(TextOf(slate->tLevelCount.get()), "Level 12");
  EXPECT_EQ(TextOf(slate->tChildCOunt.get()), "0/2");
  EXPECT_FALSE(World::Shown(w.hud()->bSlate.get()));
  w.Continue();
  EXPECT_TRUE(World::Shown(w.hud()->bSlate.get()));
}

}  // namespace
}  // namespace ui_test
