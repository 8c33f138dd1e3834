// Numbered series, folders, JSON text and the gated log of the resource tables.
#include "game/content/resources_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "game/content/skin.hpp"
#include "game/core/bx_config.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/spine_world.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"

using game::ResourcesManager;
using spine_test::World;

namespace {
// A booted world with the resource tables scene loaded. The log mask has to be set between Boot,
// which provides the config, and LoadScene, during which the tables load and write their log
// lines. The DataManager is added by hand to the first root object, for the tests that change the
// skin or the level.
struct Tables : World {
  explicit Tables(int activeLogs = 0) : World("content/res") {
    Boot();
    game::BXManager::instance->bxConfig->activeLogs = activeLogs;
    engine->LoadScene("Tables");
    res = engine->FindObjectOfType<ResourcesManager>();
    data = engine->activeScene()->GetRootGameObjects().front()->AddComponent<game::DataManager>();
  }
  ResourcesManager* res = nullptr;
  game::DataManager* data = nullptr;
};
}  // namespace

TEST(ResourcesManager, SeriesStopAtTheFirstGap) {
  Tables t;
  ASSERT_TRUE(t.res);
  ASSERT_EQ(t.res->skins.size(), 3u) << "Skin3 is missing, so Skin4 is never reached";
  EXPECT_EQ(t.res->skins[2]->label, "Ninja");
  EXPECT_EQ(t.res->maps().size(), 2u);
}

// Kids are loaded with the scene, while map templates wait for the first call of maps(). That one
// call loads the whole series, not just the map that is looked at.
TEST(ResourcesManager, MapTemplatesLoadOnlyWhenAskedFor) {
  Tables t;
  ASSERT_TRUE(t.res);
  auto& res = t.engine->resources();
  EXPECT_FALSE(res.TemplateLoaded("Maps/Map0")) << "a whole house in memory from the start, for nothing";
  EXPECT_TRUE(res.TemplateLoaded("Kids/Kid0"));
  ASSERT_EQ(t.res->maps().size(), 2u);
  EXPECT_TRUE(res.TemplateLoaded("Maps/Map0"));
  EXPECT_TRUE(res.TemplateLoaded("Maps/Map1"));
  EXPECT_EQ(t.res->maps()[0]->gameObject()->name, "Map0") << "the same series as before";
}

TEST(ResourcesManager, KidsCycleFromTheirStartingModel) {
  Tables t;
  ASSERT_EQ(t.res->kids().size(), 6u) << "Kid6 is missing, so Kid7 is never reached";
  std::set<int> starts;
  // Each seed builds a new world, and loading the scene draws _kidId again. Over 40 seeds both
  // ends of the range 0 to 5 must turn up, which would expose a draw that leaves out the first or
  // the last model.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    World w("content/res", seed);
    w.engine->LoadScene("Tables");
    starts.insert(ResourcesManager::_kidId);
  }
  EXPECT_EQ(*starts.begin(), 0);
  EXPECT_EQ(*starts.rbegin(), 5) << "the first model handed out is drawn from every model";
  // _kidId is static, so the loop above has left it at the last seed's draw. Setting it to 4 makes
  // the sequence known: with six models the index goes 4, 5 and then wraps to 0.
  ResourcesManager::_kidId = 4;
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(t.res->GetKid()->kidSate->skinId);
  EXPECT_EQ(got, (std::vector<int>{4, 5, 0, 1, 2}));
  EXPECT_EQ(t.res->GetKidFromId(3)->kidSate->skinId, 3);
  // Unlike GetKid, a lookup by id does not wrap: 6 is one past the last model and gives null and a
  // log line.
  EXPECT_EQ(t.res->GetKidFromId(6), nullptr);
  EXPECT_TRUE(t.log.Contains("no kid model 6"));
}

TEST(ResourcesManager, UnknownSavedSkinFallsBackToSkinZero) {
  Tables t;
  t.data->SetSkin("Robot");
  EXPECT_EQ(t.res->GetSkin()->label, "Robot");
  // The saved name matches no loaded skin. The result is compared with the first entry itself, so
  // the fallback has to be the same object and not a lookalike.
  t.data->SetSkin("RemovedLongAgo");
  EXPECT_EQ(t.res->GetSkin(), t.res->skins.front());
}

// The categories are bits of one mask. Each case builds its own world, so lines logged in one case
// cannot satisfy or spoil the check of the next.
TEST(ResourcesManager, LoadLogIsSilentUnlessTheCategoryIsOn) {
  {
    Tables t(0);
    EXPECT_FALSE(t.log.Contains("[Sundrel - Ressource Loader] "));
  }
  {
    Tables t(game::SDAds);
    EXPECT_FALSE(t.log.Contains("[Sundrel - Ressource Loader] ")) << "another category only";
  }
  Tables t(game::SDResourceLoad | game::SDAds);
  EXPECT_TRUE(t.log.Contains("[Sundrel - Ressource Loader] [Skins/Skin] : 3 Skin load !"));
  EXPECT_FALSE(t.log.Contains("[Maps/Map]")) << "the maps load when first asked for";
  t.res->maps();
  EXPECT_TRUE(t.log.Contains("[Sundrel - Ressource Loader] [Maps/Map] : 2 Map load !"));
}

TEST(ResourcesManager, FoldersAndJsonText) {
  Tables t;
  auto skins = t.res->LoadDictionary<game::Skin>("Skins");
  // Skin4 is found here although the numbered series stops before it: Skin0, Skin1, Skin2 and
  // Skin4 make four.
  ASSERT_EQ(skins.size(), 4u) << "a folder has no gaps; objects without a Skin are left out";
  EXPECT_EQ(skins["Skin4"]->label, "Lost");
  auto table = t.res->LoadJson<nlohmann::json>("Data/table");
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)["rows"], 3);
  EXPECT_FALSE(t.res->LoadJson<nlohmann::json>("Data/none"));
  EXPECT_TRUE(t.log.Contains("[JSON]: Data/none not found !"));
}

// GetMap remembers its choice in mapLast and returns it even after the level has moved on.
// Clearing mapLast makes the next call choose again by the current level, which is now Map1.
TEST(ResourcesManager, GetMapFollowsTheLevelAndKeepsItsChoice) {
  Tables t;
  EXPECT_EQ(t.res->GetMap()->gameObject()->name, "Map0");
  t.data->NextLevel();
  EXPECT_EQ(t.res->GetMap()->gameObject()->name, "Map0") << "kept until a win clears it";
  t.res->mapLast.reset();
  EXPECT_EQ(t.res->GetMap()->gameObject()->name, "Map1");
}

TEST(ResourcesManager, UnloadRequestsRunOnceAtTheNextFrame) {
  Tables t;
  int loads = 0;
  // The loader returns and counts its own runs, so a rising count means the clip had been dropped
  // from the cache and was built again.
  auto load = [&] { return std::make_shared<int>(++loads); };
  t.engine->resources().Cached<int>("Clip", load);  // nobody keeps it
  t.res->UnloadUnusedAssets();
  t.res->UnloadUnusedAssets();
  t.engine->resources().Cached<int>("Clip", load);
  EXPECT_EQ(loads, 1) << "nothing is unloaded before the next frame";
  t.Frames(1);
  t.engine->resources().Cached<int>("Clip", load);
  EXPECT_EQ(loads, 2) << "the unused asset was dropped";
  // If the second request had stayed queued, it would unload the unheld clip in this frame and the
  // next Cached call would make the count 3.
  t.Frames(1);
  t.engine->resources().Cached<int>("Clip", load);
  EXPECT_EQ(loads, 2) << "two requests made one unload";
}
