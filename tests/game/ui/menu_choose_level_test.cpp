/*
 * Checks the level choice screen opened from home: which tiles are open, the paging, the caption
 * of the next button, and the stars and times on the tiles. Levels count from 1 and map ids from
 * 0, and the test catalogue holds maps 0 and 1 only, so tiles from id 2 on stay locked. A tile
 * stores its map as the forced one and drops the saved kids; next drops both the kids and the
 * forced map. Either way a map is loaded again, so the tests wait for home to be ready before they
 * read it.
 */
#include "game/ui/menu_choose_level.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/ui/level_select.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"
#include "ui_world.hpp"

namespace ui_test {
namespace {

using game::Game;
using game::LevelSelect;
using game::MenuChooseLevel;

// Gives null when there is no home menu, or when its level choice is of another type.
MenuChooseLevel* Levels(World& w) {
  return w.home() ? dynamic_cast<MenuChooseLevel*>(w.home()->menuChooseLevel.get()) : nullptr;
}

/// Every tile of the three pages, by map (shown or not).
std::vector<LevelSelect*> Tiles(MenuChooseLevel* m) {
  // Three pages of eight tiles make 24 slots. A map without a tile leaves a null in its slot,
  // which the tests that walk the whole list must check.
  std::vector<LevelSelect*> byMap(24, nullptr);
  // The argument true takes in inactive children as well; without it the tiles of the hidden pages
  // would be missing.
  for (LevelSelect* t : m->gameObject()->GetComponentsInChildren<LevelSelect>(true))
    if (t->mapId >= 0 && t->mapId < 24) byMap[static_cast<size_t>(t->mapId)] = t;
  return byMap;
}

/// Home ready, the level choice opened with its button.
MenuChooseLevel* Open(World& w) {
  // The function returns a value, so it cannot use the ASSERT macros. It goes on after a failure
  // and may return null.
  EXPECT_TRUE(w.WaitHomeReady());
  w.TapButton(w.home()->bLevels.get());
  MenuChooseLevel* m = Levels(w);
  EXPECT_TRUE(World::Shown(m)) << "the levels button opens the level choice";
  return m;
}

/// Shows the page holding `mapId` with the arrows, as a player would.
void PageTo(World& w, MenuChooseLevel* m, int page) {
  while (m->currentSelected < page) w.TapButton(m->bRight.get());
  while (m->currentSelected > page) w.TapButton(m->bLeft.get());
}

TEST(LevelChoice, EachMapOpensFromTheLevelAfterItAndMapsNotMadeYetStayLocked) {
  struct Case {
    int level;
    std::vector<int> open;  // the test catalogue has Map0 and Map1 only
  };
  // Level 1 opens map 0 and level 2 adds map 1. Level 12 opens no more than that, as the catalogue
  // has no further map.
  for (const Case& c : {Case{1, {0}}, Case{2, {0, 1}}, Case{12, {0, 1}}}) {
    World w(WorldOptions().Level(c.level));
    MenuChooseLevel* m = Open(w);
    ASSERT_NE(m, nullptr);
    const std::vector<LevelSelect*> tiles = Tiles(m);
    for (int page = 0; page < MenuChooseLevel::kPages; ++page) {
      PageTo(w, m, page);
      for (int k = 0; k < 8; ++k) {
        // Ids run on from page to page: page 2 with k = 7 is map 23, shown as number 24.
        const int id = page * 8 + k;
        LevelSelect* t = tiles[static_cast<size_t>(id)];
        ASSERT_NE(t, nullptr) << "a tile for map " << id;
        ASSERT_TRUE(World::Shown(t)) << "map " << id << " is on page " << page;
        const bool open = std::find(c.open.begin(), c.open.end(), id) != c.open.end();
        EXPECT_EQ(t->locked(), !open) << "level " << c.level << ", map " << id;
        // Locked and not made yet are separate states. At level 1, map 1 is locked without the
        // mark because it exists but has not been reached, while map 2 has both.
        EXPECT_EQ(World::Shown(t->gSoon.get()), id >= 2) << "map " << id << " is not made yet";
        EXPECT_EQ(TextOf(t->tNumber.get()), std::to_string(id + 1));
      }
    }
  }
}

TEST(LevelChoice, ALockedTileRefusesTheTapAnOpenOneLoadsItsMapAsTheForcedMap) {
  World w(WorldOptions().Level(1));
  MenuChooseLevel* m = Open(w);
  const std::vector<LevelSelect*> tiles = Tiles(m);
  // The lock lies over the tile: the press is the lock's, which does nothing.
  const engine::Vec2 lockedCentre = World::ButtonCentre(tiles[1]->bSelectLevel.get());
  w.Tap(lockedCentre);
  w.Step(3);
  EXPECT_TRUE(World::Shown(m)) << "a locked tile keeps the screen open";
  EXPECT_FALSE(w.data()->IsForceMap());
  // The count shows that the press never arrived at the tile's button, rather than arriving and
  // being turned down.
  EXPECT_EQ(tiles[1]->bSelectLevel->clickCount(), 0);

  w.TapButton(tiles[0]->bSelectLevel.get());
  EXPECT_FALSE(World::Shown(m)) << "a tile closes the screen";
  // The choice is stored at once, but the map itself can be read only after the wait below.
  EXPECT_TRUE(w.data()->IsForceMap());
  EXPECT_EQ(w.data()->GetMapID(), 0);
  ASSERT_TRUE(w.WaitHomeReady());
  EXPECT_EQ(w.map()->gameObject()->name, "Map0");
}

TEST(LevelChoice, ArrowsStopAtTheFirstAndLastPagesAndThePageIsKeptBetweenOpenings) {
  World w;
  MenuChooseLevel* m = Open(w);
  EXPECT_FALSE(m->bLeft->interactable) << "page 0: no way left";
  EXPECT_TRUE(m->bRight->interactable);
  w.TapButton(m->bRight.get());
  EXPECT_EQ(m->currentSelected, 1);
  EXPECT_TRUE(m->bLeft->interactable);
  EXPECT_TRUE(m->bRight->interactable);
  EXPECT_FALSE(World::Shown(m->contents[0].get()));
  EXPECT_TRUE(World::Shown(m->contents[1].get()));
  EXPECT_TRUE(World::Shown(m->selected[1].get()));
  w.TapButton(m->bRight.get());
  EXPECT_EQ(m->currentSelected, 2);
  EXPECT_FALSE(m->bRight->interactable) << "page 2: no way right";
  w.Tap(World::ButtonCentre(m->bRight.get()));
  EXPECT_EQ(m->currentSelected, 2) << "the disabled arrow does nothing";

  w.TapButton(m->bBack.get());
  EXPECT_FALSE(World::Shown(m));
  w.TapButton(w.home()->bLevels.get());
  // Reopening must not go back to page 0, and the page shown and the arrows have to agree with the
  // number that was kept.
  EXPECT_EQ(m->currentSelected, 2) << "the screen reopens where it was left";
  EXPECT_TRUE(World::Shown(m->contents[2].get()));
  EXPECT_FALSE(m->bRight->interactable);
}

TEST(LevelChoice, ThreePagesWhateverThePageObjects) {
  World w;
  MenuChooseLevel* m = Open(w);
  // With one entry left in each list, pages 1 and 2 have no object to show. Paging must still
  // reach page 2, so its end has to come from kPages and not from the length of the lists, and the
  // missing entries must be passed over.
  m->selected.resize(1);
  m->contents.resize(1);
  w.TapButton(m->bRight.get());
  w.TapButton(m->bRight.get());
  EXPECT_EQ(m->currentSelected, 2);
  EXPECT_FALSE(m->bRight->interactable);
  // Page 0 still has its object, so it must be hidden on leaving and shown again on return.
  EXPECT_FALSE(World::Shown(m->contents[0].get()));
  w.TapButton(m->bLeft.get());
  w.TapButton(m->bLeft.get());
  EXPECT_EQ(m->currentSelected, 0);
  EXPECT_FALSE(m->bLeft->interactable);
  EXPECT_TRUE(World::Shown(m->contents[0].get()));
}

TEST(LevelChoice, NextReadsNextWhileTheSequenceHasAMapElseRandom) {
  struct Case {
    int level;
    const char* caption;
  };
  // Two maps in the test catalogue: level 2 plays the last one, level 3 a random one.
  for (const Case c : {Case{1, "NEXT"}, Case{2, "NEXT"}, Case{3, "RANDOM"}, Case{9, "RANDOM"}}) {
    World w(WorldOptions().Level(c.level));
    MenuChooseLevel* m = Open(w);
    // The caption compares the level with the number of maps: level 2 still has a map of its own
    // in the sequence, level 3 is the first without one.
    EXPECT_EQ(TextOf(m->tNext.get()), c.caption) << "level " << c.level;
  }
}

/// Plays level 2 (Map1), finds its first kid, goes back home: a level in progress is saved.
void LeaveMapOneWithAFind(World& w) {
  w.PlayAndWaitControl();
  w.FindKid(0);
  w.Continue();
  w.TapButton(w.hud()->bBack.get());
  // A failed ASSERT leaves only this helper, and the calling test runs on. The world must have
  // been made at level 2, or the map's name below does not match.
  ASSERT_TRUE(w.WaitHomeReady());
  ASSERT_TRUE(w.data()->HasKidHugeKey());
  ASSERT_EQ(w.map()->gameObject()->name, "Map1");
  ASSERT_TRUE(w.map()->kidSates[0]->haveBeenFound) << "the level resumes with its find";
}

TEST(LevelChoice, ATileChosenMidLevelDropsThatLevelsKids) {
  World w(WorldOptions().Level(2));
  LeaveMapOneWithAFind(w);
  MenuChooseLevel* m = Open(w);
  // The same map is chosen on purpose: kids left in the save would fit it and come back with their
  // find.
  w.TapButton(Tiles(m)[1]->bSelectLevel.get());  // the same map, chosen again
  ASSERT_TRUE(w.WaitHomeReady());
  EXPECT_EQ(w.map()->gameObject()->name, "Map1");
  for (auto& k : w.map()->kidSates) EXPECT_FALSE(k->haveBeenFound) << "a fresh layout, no find kept";
  EXPECT_TRUE(w.data()->IsForceMap());
  EXPECT_EQ(w.data()->GetMapID(), 1);
}

TEST(LevelChoice, NextDropsTheSavedKidsAndReloadsTheLevelsMap) {
  World w(WorldOptions().Level(2));
  LeaveMapOneWithAFind(w);
  // A forced replay of map 0, interrupted, then next: back to the sequence's map for level 2.
  MenuChooseLevel* m = Open(w);
  // Going through map 0 first sets a forced map and changes the map loaded. Only then do the
  // checks after next show that the force was removed and Map1 loaded again.
  w.TapButton(Tiles(m)[0]->bSelectLevel.get());
  ASSERT_TRUE(w.WaitHomeReady());
  ASSERT_EQ(w.map()->gameObject()->name, "Map0");
  // m was fetched before the map changed and is used again here, so the screen must outlive the
  // loading of a map.
  w.TapButton(w.home()->bLevels.get());
  w.TapButton(m->bNext.get());
  EXPECT_FALSE(World::Shown(m));
  EXPECT_FALSE(w.data()->IsForceMap()) << "the forced map is dropped with the kids";
  ASSERT_TRUE(w.WaitHomeReady());
  EXPECT_EQ(w.map()->gameObject()->name, "Map1");
  for (auto& k : w.map()->kidSates) EXPECT_FALSE(k->haveBeenFound);
}

TEST(LevelChoice, TilesShowTheirStarsAndBestTimeEachTimeTheyAreShown) {
  World w(WorldOptions().Level(3));
  ASSERT_TRUE(w.WaitHomeReady());
  // Stars and time are stored before the screen opens, because the tiles take them in when they
  // are shown.
  w.data()->SetStarsMap(0, 5);  // more than the tile's three images
  w.data()->SetTimerMap(0, 75.5f);
  MenuChooseLevel* m = Open(w);
  const std::vector<LevelSelect*> tiles = Tiles(m);
  // Map 1 has no stars yet, so its first image gives the colour of an unlit star, the reference
  // for the checks below.
  const engine::Color layout = tiles[1]->iStars[0]->color;
  for (auto& s : tiles[0]->iStars) EXPECT_EQ(s->color, LevelSelect::kStarColor) << "stars clamped to the images";
  EXPECT_TRUE(World::Shown(tiles[0]->tTime.get()));
  // 75.5 s is 1 minute, 15 seconds and 50 hundredths.
  EXPECT_EQ(TextOf(tiles[0]->tTime.get()), "01:15:50");
  EXPECT_FALSE(World::Shown(tiles[1]->tTime.get())) << "no time recorded: no time shown";
  for (auto& s : tiles[1]->iStars) EXPECT_EQ(s->color, layout);

  // The records change while the screen is closed, and the same tile objects must show the new
  // values when it opens again.
  w.TapButton(m->bBack.get());
  w.data()->SetStarsMap(1, 1);
  w.data()->SetTimerMap(1, 5.25f);
  w.TapButton(w.home()->bLevels.get());
  // One star colours the first image only; the second keeps the unlit colour.
  EXPECT_EQ(tiles[1]->iStars[0]->color, LevelSelect::kStarColor);
  EXPECT_EQ(tiles[1]->iStars[1]->color, layout);
  EXPECT_EQ(TextOf(tiles[1]->tTime.get()), "00:05:25");
  EXPECT_TRUE(World::Shown(tiles[1]->tTime.get()));
}

TEST(LevelChoice, TimesReadAsTheLevelTimer) {
  struct Case {
    float t;
    const char* text;
  };
  // Minutes are not carried over into hours, so 3600 s reads "60:00:00". The fractions .5 and .25
  // are exact in binary, so rounding cannot shift the hundredths.
  for (const Case c : {Case{75.5f, "01:15:50"}, Case{5.25f, "00:05:25"}, Case{3600, "60:00:00"}})
    EXPECT_EQ(LevelSelect::GetTimerToString(c.t), c.text) << c.t;
}

}  // namespace
}  // namespace ui_test
