// Additive map scenes by catalogue name.
#include "game/content/scene_loader.hpp"

#include <gtest/gtest.h>

#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "game/content/asset_dictionnary.hpp"
#include "game/core/spine_world.hpp"

using game::SceneLoader;
using spine_test::World;

namespace {
// The loader works from the AssetDictionnary on the Config/MapScenes template, so the scene names
// in these tests are the names listed there.
SceneLoader MakeLoader(World& w) {
  return SceneLoader(w.engine->resources().LoadTemplate("Config/MapScenes")->GetComponent<game::AssetDictionnary>());
}
}  // namespace

// Map5 is listed although its scene file does not exist. The names come from the catalogue, and a
// missing file shows up only when the scene is loaded.
TEST(SceneLoader, NamesComeInCatalogueOrder) {
  World w("content/res");
  SceneLoader loader = MakeLoader(w);
  EXPECT_EQ(loader.GetSceneNames(), (std::vector<std::string>{"Map0", "Map1", "Map5"}));
}

// With no scene recorded, the unload request ends without calling back, so a caller must not wait
// for an answer. The scene count shows that Main was left alone.
TEST(SceneLoader, UnloadRightAfterConstructionCallsAndRequestsNothing) {
  World w("content/res");
  w.engine->CreateScene("Main");
  SceneLoader loader = MakeLoader(w);
  bool called = false;
  loader.UnLoadCurrentScene([&](bool) { called = true; });
  w.Frames(3);
  EXPECT_FALSE(called);
  EXPECT_EQ(w.engine->scenes().size(), 1u);
}

TEST(SceneLoader, LoadsAdditivelyThenUnloads) {
  World w("content/res");
  engine::Scene* main = w.engine->CreateScene("Main");
  SceneLoader loader = MakeLoader(w);
  // -1 means no answer yet; the callback's bool turns it into 0 or 1. A plain bool could not tell
  // a failure from a load that is still running.
  int result = -1;
  loader.LoadScene(
      "Map1", [&](bool ok) { result = ok; }, true);
  EXPECT_EQ(result, -1) << "asynchronous";
  ASSERT_TRUE(w.Until([&] { return result != -1; }, 10));
  EXPECT_EQ(result, 1);
  ASSERT_TRUE(loader.hasLoadedScene());
  EXPECT_EQ(loader.GetSceneInstance()->GetRootGameObjects().front()->name, "Map1");
  EXPECT_EQ(w.engine->activeScene(), main) << "the main scene stays the active one";
  int unloaded = -1;
  loader.UnLoadCurrentScene([&](bool ok) { unloaded = ok; });
  // The record is cleared before the unload has finished, so from here on hasLoadedScene() does
  // not tell whether the scene is gone. The callback does.
  EXPECT_FALSE(loader.hasLoadedScene()) << "forgotten as soon as the unload is asked";
  ASSERT_TRUE(w.Until([&] { return unloaded != -1; }, 10));
  EXPECT_EQ(unloaded, 1);
  EXPECT_EQ(w.engine->scenes().size(), 1u);
}

// Covers two kinds of failure, a listed name without a file and an unknown name. Both answer false
// through the callback, and neither leaves a record that a later unload could act on.
TEST(SceneLoader, AFailedLoadReportsFalseAndRecordsNoScene) {
  World w("content/res");
  w.engine->CreateScene("Main");
  SceneLoader loader = MakeLoader(w);
  std::vector<bool> results;
  loader.LoadScene(
      "Map5", [&](bool ok) { results.push_back(ok); }, true);  // catalogued, file missing
  loader.LoadScene(
      "Map9", [&](bool ok) { results.push_back(ok); }, true);  // not catalogued
  w.Frames(4);
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_FALSE(loader.hasLoadedScene());
  EXPECT_TRUE(w.log.Contains("'Map9' is not in the catalogue"));
  bool called = false;
  loader.UnLoadCurrentScene([&](bool) { called = true; });
  w.Frames(2);
  EXPECT_FALSE(called) << "nothing recorded, nothing to unload";
}
