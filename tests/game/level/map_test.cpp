/*
 * Exercises a level from its first frame to its win: timer text, the saved timer, hiding spots,
 * the win delay and the resuming of saved kids. Apart from the text formatting case, the tests
 * build a World, load Map0 (four spots, three kids) or Map4 (no kids) and inspect the Map that
 * LoadMap returns. Saved state has to be in place before LoadMap, because the map takes it up
 * while loading. Loading also runs the first frame, so the checks right after it see a started
 * level, and Step or RunFor moves time on from there.
 */
#include <gtest/gtest.h>

#include <set>

#include "level_world.hpp"

namespace level_test {
namespace {

using game::Game;
using game::Map;

// Parts are cut, not rounded: 75.5 s is 1 minute, 15 seconds and 50 hundredths, and 3599.999 stays
// at 59:59:99 instead of rolling over to an hour. Minutes have no upper limit, so 6000 s gives
// three digits. For a negative time the sign lands on each nonzero part, after which the digits
// are padded to two.
TEST(MapTimeText, TruncatesEachPartToTwoDigitsAtLeast) {
  const struct {
    float t;
    const char* text;
  } cases[] = {
      {75.5f, "01:15:50"},   {0, "00:00:00"},  {3599.999f, "59:59:99"}, {6000, "100:00:00"},
      {59.999f, "00:59:99"}, {60, "01:00:00"}, {0.75f, "00:00:75"},     {-5.5f, "00:-05:-50"},
  };
  for (auto& c : cases) EXPECT_EQ(Map::TimeToString(c.t), c.text) << c.t;
}

// The per-find time of 10 is a floor for a saved timer only: 12 stays 12 and 3 is raised to 10,
// but with nothing saved the argument 5 is taken as it is. The outcome is also written back to
// TIMER1. A find then adds 10 more, giving 22, 20 and 15.
TEST(MapTimer, SetTimerKeepsTheLargerOfSavedAndPerFind) {
  const struct {
    const char* saved;  // TIMER1, or null for none
    float expect;
  } cases[] = {{"12", 12}, {"3", 10}, {nullptr, 5}};
  for (auto& c : cases) {
    World w;
    if (c.saved) w.engine().prefs().SetFloat("TIMER1", std::stof(c.saved));
    Map* map = w.LoadMap("Maps/Map4");
    ASSERT_TRUE(map);
    map->timePerFind = 10;
    map->SetTimer(5);
    EXPECT_FLOAT_EQ(map->timerTime(), c.expect) << (c.saved ? c.saved : "none");
    EXPECT_FLOAT_EQ(w.engine().prefs().GetFloat("TIMER1"), c.expect) << "saved";
    map->AddTimeToTimer();
    EXPECT_FLOAT_EQ(map->timerTime(), c.expect + 10);
  }
}

// The spot order matters beyond this test, since a saved spotId is an index into this list. The
// seeker's position is compared by distance with a small tolerance because it is floating point.
TEST(MapStart, RegistersCollectsSpotsAndPlacesTheSeeker) {
  World w;
  Map* map = w.LoadMap("Maps/Map0");
  ASSERT_TRUE(map);
  EXPECT_EQ(w.game()->map.get(), map);
  ASSERT_EQ(map->spots().size(), 4u);
  // Hierarchy order: the plan's reading order a, b, c, d.
  EXPECT_EQ(map->spots()[0]->gameObject()->name, "Spot0_a");
  EXPECT_EQ(map->spots()[3]->gameObject()->name, "Spot3_d");
  EXPECT_EQ(map->spots()[2]->hide, game::Spot::HideType::Lengthen);
  const engine::Vec3 start = map->startPos->position();
  EXPECT_NEAR(glm::distance(w.seeker()->transform()->position(), start), 0, 1e-4f);
  EXPECT_EQ(map->kidsInMap.size(), 3u);
  EXPECT_EQ(map->kidSates.size(), 3u);
}

// With one free spot left the random draw has a single possible result, so the test is repeatable.
// Drawing a spot also marks it occupied, which is why the second call finds none and returns null
// with -1.
TEST(MapSpots, RandomSpotNeverRepeatsAndReturnsTheIndexInTheWholeList) {
  World w;
  Map* map = w.LoadMap("Maps/Map0");  // 3 kids took 3 of the 4 spots
  ASSERT_TRUE(map);
  std::set<int> taken;
  for (auto& k : map->kidSates) taken.insert(k->spotId);
  ASSERT_EQ(taken.size(), 3u) << "each kid has its own spot";
  auto [spot, index] = map->GetRandomSpot();
  ASSERT_TRUE(spot);
  EXPECT_EQ(taken.count(index), 0u) << "an occupied spot came back";
  // An index into just the free spots would be 0 here; the full-list index is what GetSpotFromSave
  // can turn back into the same spot.
  EXPECT_EQ(map->spots()[static_cast<size_t>(index)].get(), spot) << "index is the place in the full list";
  EXPECT_TRUE(spot->occupied);
  auto [none, noIndex] = map->GetRandomSpot();
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(noIndex, -1);
  EXPECT_TRUE(w.log.Contains("no free spot"));
  // Valid saved indices run from 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(map->GetSpotFromSave(4), nullptr);
  EXPECT_EQ(map->GetSpotFromSave(1), map->spots()[1].get());
}

// No frame is stepped after SetState, so the spots must be switched off during the state change
// itself. One of the four goes, as three hold kids.
TEST(MapSpots, EmptySpotsDisappearExactlyWhenPlayBegins) {
  World w;
  Map* map = w.LoadMap("Maps/Map0");
  ASSERT_TRUE(map);
  w.Step(10);
  for (auto& s : map->spots()) EXPECT_TRUE(s->gameObject()->activeSelf()) << "not before Playing";
  w.game()->SetState(Game::States::Playing);
  int off = 0;
  for (auto& s : map->spots()) {
    EXPECT_EQ(s->gameObject()->activeSelf(), s->occupied);
    off += !s->gameObject()->activeSelf();
  }
  EXPECT_EQ(off, 1);
}

// The checks at 0.9 s and 1.1 s bracket the one-second delay. The level goes from Home straight to
// Win, and a later return to Playing must not fire a second win although the map still has no
// kids.
TEST(MapWin, EmptyLevelWinsOnceOneSecondAfterItsFirstFrame) {
  World w;
  int wins = 0;
  w.game()->onStateChange.Add([&](Game::States s) { wins += s == Game::States::Win; });
  Map* map = w.LoadMap("Maps/Map4");  // no kid at all
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->isWinStarted()) << "the win starts on the first frame, whatever the state";
  EXPECT_EQ(w.game()->state(), Game::States::Home);
  w.RunFor(0.9f);
  EXPECT_EQ(wins, 0);
  w.RunFor(0.2f);
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(w.game()->state(), Game::States::Win);
  w.game()->SetState(Game::States::Playing);  // the latch holds whatever follows
  w.RunFor(3);
  EXPECT_EQ(wins, 1);
}

// The advert is put up before loading so that even the first frame is covered. After 120 blocked
// frames the one-second delay still starts from zero once the advert closes.
TEST(MapWin, WaitsWhileAnAdvertIsOnScreen) {
  WorldOptions o;
  o.hub = true;
  World w(o);
  ASSERT_TRUE(w.ads());
  int wins = 0;
  w.game()->onStateChange.Add([&](Game::States s) { wins += s == Game::States::Win; });
  w.ads()->OnInterstitialDisplayedEvent();
  Map* map = w.LoadMap("Maps/Map4");
  ASSERT_TRUE(map);
  w.Step(120);
  EXPECT_FALSE(map->isWinStarted()) << "no win check under an advert";
  w.ads()->OnInterstitialHiddenEvent();
  w.Step();
  EXPECT_TRUE(map->isWinStarted()) << "the next frame after the advert closes";
  w.RunFor(1.1f);
  EXPECT_EQ(wins, 1);
}

// The found kid keeps its place in kidsInMap as an empty reference, so the other indices and the
// total of 3 in "1/3" hold. Its object is gone, which leaves two children, and the win must not
// start while those two are still hidden.
TEST(MapResume, FoundKidsAreRemovedTheirSpotsFreedAndTheCountKept) {
  WorldOptions o;
  o.kidsHuge = R"([{"skinId":1,"spotId":2,"haveBeenFound":true},{"skinId":2,"spotId":0,"haveBeenFound":false},)"
               R"({"skinId":0,"spotId":3,"haveBeenFound":false}])";
  World w(o);
  Map* map = w.LoadMap("Maps/Map0");
  ASSERT_TRUE(map);
  ASSERT_EQ(map->kidsInMap.size(), 3u) << "found kids still count";
  EXPECT_FALSE(map->kidsInMap[0]) << "a found kid is gone at the end of its first frame";
  ASSERT_TRUE(map->kidsInMap[1] && map->kidsInMap[2]);
  EXPECT_EQ(map->kidsInMap[1]->kidSate->skinId, 2) << "the saved model";
  EXPECT_EQ(map->kidsInMap[1]->SpotKid(), map->spots()[0].get()) << "the saved spot";
  EXPECT_FALSE(map->spots()[2]->occupied) << "a found kid's spot is free";
  EXPECT_TRUE(map->spots()[0]->occupied && map->spots()[3]->occupied);
  EXPECT_EQ(map->kids->childCount(), 2);
  EXPECT_EQ(w.slate()->kidsFound, 1);
  EXPECT_EQ(w.hud()->slateText(), "1/3");
  EXPECT_FALSE(map->isWinStarted());
  w.game()->SetState(Game::States::Playing);
  EXPECT_FALSE(map->spots()[2]->gameObject()->activeSelf()) << "the found kid's spot goes at Playing";
}

// Map0 accepts spots 0 to 3. Entries outside that range or with an unknown model are dropped, and
// of two kids sharing a spot one stays, so the third case keeps 1 of 2. If nothing is left, a
// fresh layout of three kids is made and saved over the old one.
TEST(MapResume, SavedKidsTheMapCannotHoldAreLeftOutOneByOne) {
  struct Case {
    const char* save;
    size_t kept;  // saved kids that resume; none: a fresh level of 3 markers
    const char* log;
  } cases[] = {
      {R"([{"skinId":0,"spotId":40,"haveBeenFound":false}])", 0, "spot 40 of"},
      {R"([{"skinId":9,"spotId":1,"haveBeenFound":false}])", 0, "kid model 9 of"},
      {R"([{"skinId":0,"spotId":1,"haveBeenFound":false},{"skinId":1,"spotId":1,"haveBeenFound":false}])", 1,
       "spot 1 used twice"},
      {R"([{"skinId":1,"spotId":2,"haveBeenFound":true},{"skinId":0,"spotId":-3,"haveBeenFound":false},)"
       R"({"skinId":2,"spotId":0,"haveBeenFound":false}])",
       2, "spot -3 of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    WorldOptions o;
    o.kidsHuge = c.save;
    World w(o);
    Map* map = w.LoadMap("Maps/Map0");
    ASSERT_TRUE(map);
    EXPECT_TRUE(w.log.Contains(c.log));
    EXPECT_TRUE(w.log.Contains(c.kept ? "resuming without them" : "starting the level afresh"));
    // Read after loading, so this is the layout the map wrote back and not the text the case
    // started with.
    const auto saved = w.data()->GetKidHuge();
    if (c.kept == 0) {
      EXPECT_EQ(map->kidsInMap.size(), 3u) << "a fresh level of 3 markers";
      for (auto& k : map->kidsInMap) EXPECT_TRUE(k && !k->kidSate->haveBeenFound);
      ASSERT_EQ(saved.size(), 3u) << "the fresh layout replaced the unusable one";
    } else {
      EXPECT_EQ(map->kidsInMap.size(), c.kept) << "the kids that fit resume";
      ASSERT_EQ(saved.size(), c.kept) << "the slate saved the kids that fit";
    }
    for (auto& k : saved) EXPECT_TRUE(k.spotId >= 0 && k.spotId < 4);
  }
  // A found kid stays found when its neighbour in the list is damaged.
  WorldOptions o;
  o.kidsHuge = cases[3].save;
  World w(o);
  ASSERT_TRUE(w.LoadMap("Maps/Map0"));
  EXPECT_EQ(w.slate()->kidsFound, 1);
}

}  // namespace
}  // namespace level_test
