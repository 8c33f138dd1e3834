/*
 * Loads fixture houses and checks which kids come out of their markers: how many, with which
 * models, at which places, and what is saved. Each test builds a fresh World, and LoadMap steps
 * one frame, so the kids, the slate and the saved layout are ready when it returns. Level and seed
 * steer the outcome.
 */
#include "game/level/kid_generator.hpp"

#include <gtest/gtest.h>

#include <set>

#include "level_world.hpp"

namespace level_test {
namespace {

// Fixture houses by marker count.
const struct {
  const char* map;
  int markers;
} kHouses[] = {{"Maps/Map0", 3}, {"Maps/Map1", 4}, {"Maps/Map2", 8}, {"Maps/Map3", 12}};

TEST(KidGenerator, KeepsThreeQuartersOfTheMarkersFromLevelThree) {
  for (auto& h : kHouses) {
    for (int level = 1; level <= 3; ++level) {
      std::set<int> counts;
      for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        WorldOptions o;
        o.level = level;
        o.seed = seed;
        World w(o);
        game::Map* map = w.LoadMap(h.map);
        ASSERT_TRUE(map) << h.map;
        const int kids = static_cast<int>(map->kidsInMap.size());
        counts.insert(kids);
        EXPECT_EQ(map->kids->childCount(), kids) << "markers are gone after the frame";
        EXPECT_EQ(map->kidSates.size(), map->kidsInMap.size());
      }
      std::set<int> expect;
      if (level < 3 || h.markers < 4)
        expect = {h.markers};
      else
        for (int k = h.markers - h.markers / 4; k < h.markers; ++k) expect.insert(k);
      // Equality asks for two things: no count outside the range, and every count in it reached
      // within 12 seeds. From level 3 on, 12 markers give 9 to 11 kids, 8 give 6 or 7, and 4 give
      // 3; with 3 markers the quarter rounds down to 0, so all stay.
      EXPECT_EQ(counts, expect) << h.markers << " markers on level " << level;
    }
  }
}

TEST(KidGenerator, FreshKidsUseConsecutiveModelsAndTheFirstMarkers) {
  WorldOptions o;
  o.level = 3;
  World w(o);
  game::Map* map = w.LoadMap("Maps/Map2");  // 8 markers, 3 kid models
  ASSERT_TRUE(map);
  ASSERT_GE(map->kidsInMap.size(), 6u);
  const int first = map->kidsInMap[0]->kidSate->skinId;
  for (size_t i = 0; i < map->kidsInMap.size(); ++i) {
    game::Kid* k = map->kidsInMap[i].get();
    // The starting model is not fixed, only the order after it: starting from 2, the kids get 2,
    // 0, 1, 2 and so on.
    EXPECT_EQ(k->kidSate->skinId, static_cast<int>((first + i) % 3)) << "wraps around the table";
    EXPECT_EQ(k->kidSate.get(), map->kidSates[i].get()) << "the list shares the kid's record";
    EXPECT_EQ(k->runDirection, game::Kid::RunDirection::Random) << "the generator's direction";
  }
  // Kid i stands at marker i: the first markers in sibling order (Marker0 is at x 5 on the plan).
  EXPECT_NEAR(map->kidsInMap[0]->transform()->position().x, 5, 1e-4f);
  EXPECT_NEAR(map->kidsInMap[1]->transform()->position().x, 7, 1e-4f);
  // Models are copies with records of their own.
  std::set<const game::KidSate*> records;
  // Collects addresses, so two kids sharing one record would make the set smaller than the list.
  for (auto& k : map->kidsInMap) records.insert(k->kidSate.get());
  EXPECT_EQ(records.size(), map->kidsInMap.size());
}

TEST(KidGenerator, NoMarkersNoKidsButTheSlateIsBuilt) {
  World w;
  game::Map* map = w.LoadMap("Maps/Map4");
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->kidsInMap.empty());
  EXPECT_EQ(w.hud()->slateText(), "0/0");
  EXPECT_TRUE(w.engine().prefs().HasKey("KIDS_HUGE1")) << "the slate saved the (empty) layout";
}

TEST(KidGenerator, FreshLayoutIsSavedFromTheFirstFrame) {
  World w;
  game::Map* map = w.LoadMap("Maps/Map0");
  ASSERT_TRUE(map);
  auto saved = w.data()->GetKidHuge();
  ASSERT_EQ(saved.size(), 3u);
  // Compares by value: the saved layout is read back as records of its own, in the order of
  // kidSates.
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], *map->kidSates[i]);
}

}  // namespace
}  // namespace level_test
