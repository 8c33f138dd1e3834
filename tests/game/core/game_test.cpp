// The game controller: states, menus, and the level flow behind the loading screen.
#include "game/core/game.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/image.hpp"
#include "game/content/asset_dictionnary.hpp"
#include "game/content/loading_screen.hpp"
#include "game/content/resources_manager.hpp"
#include "game/content/scene_loader.hpp"
#include "game/core/amenu.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/probes.hpp"
#include "game/core/spine_world.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/notice.hpp"

using game::BXBehaviour;
using game::Game;
using States = game::Game::States;

namespace {

// Drives the game controller through start-up, state changes and map loading, one frame at a time.
// The map catalogue is changed in memory before Boot; LoadMain then creates the controller, and
// the first frame enters Home, which loads a map behind the overlay. Tests that change state
// usually wait for Settle first, so they don't act in the middle of a load. Level, saved layout,
// map id and force flag all sit in the stored data and together decide which map comes next.
// Levels count from 1 and maps from 0.
struct GameWorld : spine_test::World {
  /// `maps`: how many catalogue entries to keep (the fixture lists four).
  explicit GameWorld(int maps = 4, std::uint64_t seed = 1) : World("core/world", seed) {
    auto* dict = engine->resources().LoadTemplate("Config/MapScenes")->GetComponent<game::AssetDictionnary>();
    // Meant for trimming: a value above the fixture's four would append default-made entries
    // instead of further maps.
    dict->references.resize(static_cast<size_t>(maps));
    Boot();
    LoadMain();
  }
  Game* g() const { return BXBehaviour::GAME.get(); }
  game::DataManager* data() const { return BXBehaviour::DATAMANAGER.get(); }
  game::LoadingScreen* screen() const { return g()->loadingScreen.get(); }
  bool gravity() const { return BXBehaviour::PLAYER->character->useGravity(); }
  /// Root name of the loaded map scene, or "" when none is loaded.
  std::string loadedMap() const {
    engine::Scene* s = g()->sceneLoader()->GetSceneInstance();
    // The scene is tested for null before its root count is read, and a scene without roots must
    // return here, because front() below needs at least one element.
    if (!s || !g()->sceneLoader()->hasLoadedScene() || s->rootCount() == 0) return "";
    return s->GetRootGameObjects().front()->name;
  }
  // Counts by scene name instead of asking the loader, so a map that stayed behind after a switch
  // shows up as a count of 2.
  int mapScenes() const {
    int n = 0;
    for (engine::Scene* s : engine->scenes())
      if (s->name().rfind("Maps/", 0) == 0) ++n;
    return n;
  }
  /// Steps until the overlay is down again after a load.
  bool Settle() {
    // Both halves are needed: the map arrives while the overlay is still up, and after a failed
    // load the overlay comes down with no map behind it.
    return Until([&] { return !screen()->gameObject()->activeSelf() && !loadedMap().empty(); }, 300);
  }
  void SetLevel(int level) { data()->SetInt("LEVEL", level); }
  float alpha(const char* child) const {
    // The child must exist and carry an Image; nothing here checks for null.
    return screen()->transform()->Find(child)->gameObject()->GetComponent<engine::ui::Image>()->color.a;
  }
  bool menuShown(const engine::Ref<game::AMenu>& m) const { return m->gameObject()->activeSelf(); }
};

}  // namespace

TEST(GameStartup, HomeFadesInLoadsMapZeroBehindTheCoverAndFadesOut) {
  GameWorld w;
  ASSERT_TRUE(w.g() && w.data() && w.screen());
  // LoadMain alone runs no first frame for the controller, so the state is still None here and
  // becomes Home in the step below.
  EXPECT_EQ(w.g()->state(), States::None);
  EXPECT_TRUE(w.screen()->gameObject()->activeSelf()) << "the controller shows the overlay at its creation";
  EXPECT_FLOAT_EQ(w.alpha("Back"), 1.0f) << "opaque before the first frame";
  EXPECT_FLOAT_EQ(w.alpha("Logo"), 1.0f);
  EXPECT_FLOAT_EQ(w.alpha("Hidden"), 0.0f) << "inactive images are not faded";

  w.Frames(1);
  EXPECT_EQ(w.g()->state(), States::Home);
  EXPECT_EQ(Game::GameState, States::Home);
  EXPECT_TRUE(w.menuShown(w.g()->menuHome));
  EXPECT_FALSE(w.menuShown(w.g()->menuGame));
  EXPECT_FALSE(w.gravity()) << "no gravity while no map is loaded";

  // The map is loaded while the overlay is fully opaque; the fade-out starts once it is there.
  int framesToMap = 0;
  float alphaBeforeMap = 0;
  ASSERT_TRUE(w.Until([&] {
    ++framesToMap;
    if (w.mapScenes() > 0) return true;
    // Reached only while no map scene exists, so after the wait it holds the opacity of the last
    // frame before the map arrived, not that of the arrival frame.
    alphaBeforeMap = w.alpha("Back");
    return false;
  }));
  // At 60 frames per second, 0.5 s is 30 frames. The count leaves out the one frame already
  // stepped above.
  EXPECT_GE(framesToMap, 30) << "the load starts after the 0.5 s fade-in";
  EXPECT_FLOAT_EQ(alphaBeforeMap, 1.0f);
  EXPECT_LT(w.alpha("Back"), 1.0f) << "the fade-out begins in the frame the map arrives";
  EXPECT_EQ(w.loadedMap(), "Map0") << "level 1 plays map 0";
  EXPECT_TRUE(w.gravity());
  EXPECT_FALSE(w.log.Contains("already unloaded")) << "nothing to unload on the first load";

  ASSERT_TRUE(w.Settle());
  EXPECT_FLOAT_EQ(w.alpha("Back"), 0.0f);
  EXPECT_EQ(w.mapScenes(), 1);
  ASSERT_TRUE(w.g()->map);
  EXPECT_EQ(w.g()->map->gameObject()->name, "Map0") << "the map registers itself when it starts";
}

TEST(GameStates, AssigningTheSameStateDoesNothing) {
  GameWorld w;
  ASSERT_TRUE(w.Settle());
  int events = 0;
  // Added after Settle, so the start-up change from None to Home is not counted.
  w.g()->onStateChange.Add([&](States) { ++events; });
  engine::Scene* before = w.g()->sceneLoader()->GetSceneInstance();
  w.g()->SetState(States::Home);
  // 90 frames are 1.5 s, three times the fade-in, so a reload started by mistake would have had
  // time to replace the scene.
  w.Frames(90);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(w.g()->sceneLoader()->GetSceneInstance(), before) << "Home twice does not reload the map";
  EXPECT_FALSE(w.screen()->gameObject()->activeSelf());
}

TEST(GameStates, ListenersRunInOrderBeforeTheActionsAndDestroyedOnesAreSkipped) {
  GameWorld w;
  ASSERT_TRUE(w.Settle());
  std::vector<std::string> calls;
  engine::GameObject* doomed = w.engine->CreateObject("Doomed");
  auto* owner = doomed->AddComponent<spine_test::ProbeBehaviour>();
  w.g()->onStateChange.Add(
      [&](States s) {
        // Records the state's number and whether the game menu is already up. Playing has the
        // value 2, so "first 2 before" shows that listeners run ahead of the menu switch.
        calls.push_back("first " + std::to_string(static_cast<int>(s)) +
                        (w.menuShown(w.g()->menuGame) ? " after" : " before"));
      },
      w.g());
  // The owner ties this listener to the doomed object; once that is destroyed the entry is
  // skipped, while the ownerless one added after it still runs.
  w.g()->onStateChange.Add([&](States) { calls.push_back("doomed"); }, owner);
  w.g()->onStateChange.Add([&](States) { calls.push_back("last"); });
  engine::Destroy(doomed);
  w.Frames(1);
  w.g()->SetState(States::Playing);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2 before", "last"}));
  EXPECT_TRUE(w.menuShown(w.g()->menuGame));
  EXPECT_FALSE(w.menuShown(w.g()->menuHome));
}

TEST(GameStates, PlayingReadsTheIndexFromTheMapName) {
  GameWorld w;
  ASSERT_TRUE(w.Settle());
  struct Case {
    const char* name;
    int stored;
  } cases[] = {{"Map12", 12}, {"Map0", 0}, {"Map3", 3}};
  for (const Case& c : cases) {
    engine::GameObject* m = w.engine->CreateObject(c.name);
    // A bare object with the right name stands in for a loaded map, since only the name matters
    // here. "Map12" must give 12, which shows that all digits are read and not just the last one.
    w.g()->map = m->AddComponent<game::Map>();
    w.g()->SetState(States::Playing);
    EXPECT_EQ(w.data()->GetMapID(), c.stored) << c.name;
    EXPECT_EQ(w.g()->map->MapIndex(), c.stored) << c.name;
    // Leaves Playing between cases; assigning Playing while already in it does nothing, so the
    // next name would never be read.
    w.g()->SetState(States::Lose);
    engine::Destroy(m);
  }
  EXPECT_TRUE(w.menuShown(w.g()->menuLose));
  EXPECT_FALSE(BXBehaviour::BXMANAGER->HasGameStarted()) << "Lose finishes the game";
}

TEST(GameStates, WinAdvancesTheLevelAndDeletesTheLayout) {
  GameWorld w;
  ASSERT_TRUE(w.Settle());
  w.g()->SetState(States::Playing);
  EXPECT_TRUE(BXBehaviour::BXMANAGER->HasGameStarted());
  // A saved layout, the force flag and, below, mapLast are set first, so that Win has something to
  // clear in each of them.
  w.data()->SetKidHuge({game::KidSate(0, 1, true)});
  w.data()->SetForceMap(true);
  BXBehaviour::RESOURCESMANAGER->mapLast = w.g()->map;
  w.g()->SetState(States::Win);
  EXPECT_EQ(w.data()->GetLevel(), 2);
  EXPECT_FALSE(w.data()->HasKidHugeKey());
  EXPECT_FALSE(w.data()->IsForceMap());
  EXPECT_FALSE(BXBehaviour::RESOURCESMANAGER->mapLast);
  EXPECT_FALSE(BXBehaviour::BXMANAGER->HasGameStarted());
  EXPECT_TRUE(w.menuShown(w.g()->menuWin));
  EXPECT_FALSE(w.menuShown(w.g()->menuGame));
  // Win itself only raises the level from 1 to 2; the new map is loaded on entering Home, where
  // level 2 gives map index 1.
  w.g()->SetState(States::Home);
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(w.loadedMap(), "Map1") << "the next Home loads the next level's map";
  EXPECT_EQ(w.mapScenes(), 1) << "the previous map was unloaded";
}

TEST(GameLevelFlow, ResetEmptiesTheTrashAndSwitchesGravityOffUntilLoaded) {
  GameWorld w;
  ASSERT_TRUE(w.Settle());
  // Held as Ref and not as a raw pointer: a Ref turns false once its object is destroyed, which is
  // what the checks below read.
  engine::Ref<engine::GameObject> puff = w.engine->CreateObject("Puff", w.g()->trash.get());
  engine::Ref<engine::GameObject> dog = w.engine->CreateObject("Dog", w.g()->trash.get());
  // Goes through Playing because Home to Home is ignored and would reset nothing.
  w.g()->SetState(States::Playing);
  w.g()->SetState(States::Home);
  // Gravity is off as soon as SetState returns, before any frame runs, so the player can't fall
  // while the old map is taken away. The trash objects need one more frame to go.
  EXPECT_FALSE(w.gravity());
  w.Frames(1);
  EXPECT_FALSE(puff);
  EXPECT_FALSE(dog);
  EXPECT_EQ(w.g()->trash->childCount(), 0);
  ASSERT_TRUE(w.Settle());
  EXPECT_TRUE(w.gravity());
  EXPECT_EQ(w.loadedMap(), "Map0") << "leaving play for Home keeps the level's map";
}

TEST(GameLevelFlow, GetMapIndexAcrossLevelsAndSavedLayouts) {
  struct Case {
    int maps, level;
    bool layout;
    int savedMap;
    std::set<int> allowed;
    bool layoutAfter;
  } cases[] = {
      {4, 1, false, 0, {0}, false},                                   // level 1 plays map 0
      {4, 4, false, 0, {3}, false},                                   // level n plays the last map
      {4, 2, true, 3, {1}, true},                                     // within the catalogue the layout does not matter
      {4, 5, false, 0, {2, 3}, false},                                // past the last map: random in [2, n)
      {4, 9, true, 1, {1}, true},                                     // resumed: the saved map comes back with its kids
      {4, 9, true, 4, {3}, false},                                    // a saved index past the catalogue is repaired
      {4, 9, true, 7, {3}, false},     {2, 3, false, 0, {1}, false},  // [2, 2) is empty: the last map instead
      {1, 5, false, 0, {0}, false},
  };
  for (const Case& c : cases) {
    // A new world for each case, because GetMapIndex can delete the saved layout and would affect
    // the next row.
    GameWorld w(c.maps);
    w.Frames(1);
    w.SetLevel(c.level);
    if (c.layout) {
      // Only the presence of a layout counts here, not which kid it holds.
      w.data()->SetKidHuge({game::KidSate(0, 0, false)});
      w.data()->SetMapID(c.savedMap);
    }
    // With 4 maps, level 4 gives 4 - 1 = 3, while level 5 is past the end and draws 2 or 3. With 2
    // maps, level 3 would draw from [2, 2), which is empty, so it gives the last index, 1. Saved
    // map 1 at level 9 can't come from the draw, so getting it proves the resume.
    const int got = w.g()->GetMapIndex();
    EXPECT_TRUE(c.allowed.count(got)) << "maps " << c.maps << " level " << c.level << " got " << got;
    // The layout survives when it is resumed or not needed, and is deleted when its map index is
    // out of range, as its kids belong to a map that can't be loaded.
    EXPECT_EQ(w.data()->HasKidHugeKey(), c.layoutAfter) << "maps " << c.maps << " level " << c.level;
  }
}

TEST(GameLevelFlow, PastTheLastMapEveryLaterMapIsDrawnAndTheFirstTwoNever) {
  GameWorld w(4, 7);
  w.Frames(1);
  // Level 12 is past the four maps and no layout is saved, so each call below draws again.
  w.SetLevel(12);
  std::set<int> seen;
  // The seed is fixed, so the 64 draws repeat on each run; with two candidates that is plenty to
  // see both.
  for (int i = 0; i < 64; ++i) seen.insert(w.g()->GetMapIndex());
  EXPECT_EQ(seen, (std::set<int>{2, 3}));
}

TEST(GameLevelFlow, ForcedMapStaysUntilTheLayoutIsDeleted) {
  GameWorld w;
  ASSERT_TRUE(w.Settle());
  w.data()->ResetKidsHuge();
  w.g()->LoadMapFromIndex(3);
  // The flag and the map id are stored by the call itself, before the load has finished.
  EXPECT_TRUE(w.data()->IsForceMap());
  EXPECT_EQ(w.data()->GetMapID(), 3);
  ASSERT_TRUE(w.Until([&] { return w.loadedMap() == "Map3"; }));
  ASSERT_TRUE(w.Settle());

  // A kid found on the forced map, then back home: map 3 again, not the level's map 0.
  w.g()->SetState(States::Playing);
  // The saved layout is what keeps the force in effect on the way back to Home.
  w.data()->SetKidHuge({game::KidSate(1, 0, true)});
  w.g()->SetState(States::Home);
  ASSERT_TRUE(w.Until([&] { return w.loadedMap() == "Map3" && !w.screen()->gameObject()->activeSelf(); }));
  EXPECT_EQ(w.mapScenes(), 1);

  // Without a saved layout the flag alone is ignored.
  w.g()->SetState(States::Playing);
  // Removes only the layout and leaves the flag set, which the next check confirms; otherwise the
  // return to Map0 could be due to a cleared flag.
  w.data()->DeleteKey("KIDS_HUGE");
  ASSERT_TRUE(w.data()->IsForceMap());
  w.g()->SetState(States::Home);
  ASSERT_TRUE(w.Until([&] { return w.loadedMap() == "Map0" && !w.screen()->gameObject()->activeSelf(); }));

  // A win after a forced map clears the flag and still advances the level by one.
  w.g()->LoadMapFromIndex(2);
  ASSERT_TRUE(w.Until([&] { return w.loadedMap() == "Map2" && !w.screen()->gameObject()->activeSelf(); }));
  w.g()->SetState(States::Playing);
  w.data()->SetKidHuge({game::KidSate(1, 0, true)});
  w.g()->SetState(States::Win);
  // The level goes from 1 to 2 by its own count; it is not derived from the forced map index 2.
  EXPECT_EQ(w.data()->GetLevel(), 2);
  EXPECT_FALSE(w.data()->IsForceMap());
}

TEST(GameLevelFlow, AMapThatFailsTwiceGivesTheHomeScreenBackWithANotice) {
  // Uses the plain World, because GameWorld boots inside its constructor and the catalogue entry
  // has to be replaced before that.
  spine_test::World w("core/world");
  auto* dict = w.engine->resources().LoadTemplate("Config/MapScenes")->GetComponent<game::AssetDictionnary>();
  dict->references[0].reference = "Maps/Broken";
  w.Boot();
  w.LoadMain();
  // 120 frames are 2 s, enough for the 0.5 s fade-in, both load attempts and the fade-out.
  w.Frames(120);
  Game* g = BXBehaviour::GAME.get();
  ASSERT_TRUE(g);
  EXPECT_EQ(w.log.Count("trying once more"), 1);
  EXPECT_EQ(w.log.Count("could not be loaded twice"), 1);
  EXPECT_EQ(g->state(), States::Home);
  EXPECT_FALSE(g->loadingScreen->gameObject()->activeSelf()) << "the cover is lifted";
  EXPECT_FALSE(BXBehaviour::PLAYER->character->useGravity()) << "no floor, no fall";
  EXPECT_FALSE(g->sceneLoader()->hasLoadedScene());
  EXPECT_TRUE(w.log.Contains("NoSuchComponent")) << "the error names what is wrong in the file";
  game::Notice* notice = game::Notice::Current();
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->shown());
  EXPECT_NE(notice->text().find("could not be opened"), std::string::npos);
  // The notice's duration is in seconds, so it is turned into frames at 60 per second, with 10
  // more as margin.
  w.Frames(static_cast<int>(game::Notice::kSeconds * 60) + 10);
  EXPECT_FALSE(notice->shown()) << "the notice goes after a while";
}

TEST(GameLevelFlow, AForcedOrSavedMapMissingFromTheCatalogueFallsBackToTheLevelsOwnMap) {
  struct Case {
    const char* name;
    bool forced;
    int mapId;
    int level;
    int dropEntry;  // catalogue entry removed, -1: none
    const char* expected;
  } cases[] = {
      {"forced map past the catalogue", true, 9, 2, -1, "Map1"},
      {"forced map dropped from the catalogue", true, 2, 1, 2, "Map0"},
      {"saved map dropped, past the last map", false, 1, 40, 1, "Map3"},
      {"the level's own map dropped", false, 0, 2, 1, "Map0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spine_test::World w("core/world", 5);
    auto* dict = w.engine->resources().LoadTemplate("Config/MapScenes")->GetComponent<game::AssetDictionnary>();
    // Erasing moves later entries up, but a map is still looked up by its own index: without entry
    // 1 the second place holds Map2, yet saved map 1 is reported as not in the catalogue.
    if (c.dropEntry >= 0) dict->references.erase(dict->references.begin() + c.dropEntry);
    auto& p = w.engine->prefs();
    // The preferences are filled before Boot, as an earlier session would have left them, so the
    // very first Home has to cope with the bad map id.
    p.SetInt("LEVEL1", c.level);
    p.SetInt("MAP_ID1", c.mapId);
    p.SetInt("FORCE_MAP1", c.forced ? 1 : 0);
    // A layout is needed in each case, because a force flag without one is ignored and the
    // fallback would not be reached.
    p.SetString("KIDS_HUGE1", R"([{"skinId":0,"spotId":1,"haveBeenFound":true}])");
    w.Boot();
    w.LoadMain();
    Game* g = BXBehaviour::GAME.get();
    ASSERT_TRUE(g);
    ASSERT_TRUE(w.Until([&] { return g->map && !g->loadingScreen->gameObject()->activeSelf(); }, 600));
    // Level 40 is past the end, so the fallback is a random later map. "Map3" in the table
    // therefore stands for either Map2 or Map3.
    if (std::string(c.expected) == "Map3")
      EXPECT_TRUE(g->map->gameObject()->name == "Map2" || g->map->gameObject()->name == "Map3")
          << g->map->gameObject()->name << ": a later map";
    else
      EXPECT_EQ(g->map->gameObject()->name, c.expected);
    EXPECT_TRUE(w.log.Contains("is not in the map catalogue"));
    EXPECT_TRUE(BXBehaviour::PLAYER->character->useGravity());
    EXPECT_FALSE(BXBehaviour::DATAMANAGER->IsForceMap());
  }
}
