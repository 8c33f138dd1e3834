// The catalogue and the asynchronous loader over it.
#include "game/content/assets_loader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "game/content/asset_dictionnary.hpp"
#include "game/core/spine_world.hpp"

using game::AssetsLoader;
using game::AsyncOperationStatus;
using spine_test::World;

namespace {
// Returns a reference into the loaded template, not a copy. The path must name a template that
// carries an AssetDictionnary, since both pointers are followed without a check.
const game::AssetDictionnary& Catalogue(World& w, const char* path = "Config/Props") {
  return *w.engine->resources().LoadTemplate(path)->GetComponent<game::AssetDictionnary>();
}
}  // namespace

TEST(AssetDictionnary, TablesKeepListOrderAndRefuseRepeatedNames) {
  World w("content/res");
  const auto table = Catalogue(w).get();
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table.entries()[1].first, "ball");
  EXPECT_EQ(*table.Find("lamp"), "Props/Lamp");
  EXPECT_EQ(table.Find("nothing"), nullptr);
  // The same name leads to different paths in the two lists: "crate" gives Props/Ball here and not
  // the crate's own model, so a table that mixed the lists would be noticed.
  EXPECT_EQ(*Catalogue(w).getAB().Find("crate"), "Props/Ball") << "the alternative list is its own table";
  const auto twice = Catalogue(w, "Config/Twice").get();
  EXPECT_EQ(twice.size(), 1u);
  EXPECT_EQ(*twice.Find("crate"), "Props/Crate") << "the first entry of a repeated name is kept";
  EXPECT_TRUE(w.log.Contains("'crate' is listed twice")) << "and the file names the mistake";
}

// The callbacks append to one list, so its size tells when an answer came and its last entry tells
// what the answer was. A null object or another status is written as "fail".
TEST(AssetsLoader, ASecondLoadIsAnsweredAtOnceFromTheCache) {
  World w("content/res");
  AssetsLoader loader(Catalogue(w));
  std::vector<std::string> got;
  loader.Load<engine::GameObject>("crate", [&](engine::GameObject* g, AsyncOperationStatus s) {
    got.push_back(g && s == AsyncOperationStatus::Succeeded ? g->name : "fail");
  });
  EXPECT_TRUE(got.empty()) << "a first load is asynchronous";
  EXPECT_FALSE(loader.IsCached("crate")) << "nothing is cached while the load runs";
  ASSERT_TRUE(w.Until([&] { return !got.empty(); }, 10));
  EXPECT_EQ(got.back(), "Crate");
  EXPECT_EQ(loader.platformRequests(), 1);
  loader.Load<engine::GameObject>("crate", [&](engine::GameObject* g, AsyncOperationStatus s) {
    got.push_back(g && s == AsyncOperationStatus::Succeeded ? g->name + " again" : "fail");
  });
  // No frame has run since the second Load, so the second entry can only have been added during
  // the call itself.
  ASSERT_EQ(got.size(), 2u) << "the cached answer is synchronous";
  EXPECT_EQ(got.back(), "Crate again");
  EXPECT_EQ(loader.platformRequests(), 1) << "no new platform request";
}

TEST(AssetsLoader, AFailedLoadCachesNothingAndMayBeRetried) {
  World w("content/res");
  AssetsLoader loader(Catalogue(w));
  int failures = 0;
  // Counts a failure only when the status and the null object agree. A Failed status that still
  // carried an object would leave the count too low.
  auto onDone = [&](engine::GameObject* g, AsyncOperationStatus s) {
    if (s == AsyncOperationStatus::Failed && !g) ++failures;
  };
  loader.Load<engine::GameObject>("ghost", onDone);
  w.Frames(3);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(loader.IsCached("ghost"));
  EXPECT_TRUE(loader.keys().empty());
  // The same key and callback again. Had the first failure been remembered as an answer, the
  // request count would stay at 1.
  loader.Load<engine::GameObject>("ghost", onDone);
  w.Frames(3);
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(loader.platformRequests(), 2) << "a failed key goes back to the platform";
}

// Keys are kept in the order in which their loads finished, and ReleaseAll walks that list
// backwards, reporting each key through onReleased.
TEST(AssetsLoader, ReleaseAllGoesFromTheLastKeyToTheFirst) {
  World w("content/res");
  AssetsLoader loader(Catalogue(w));
  std::vector<std::string> released;
  loader.onReleased.Add([&](const std::string& k) { released.push_back(k); });
  loader.Release("crate");
  EXPECT_TRUE(released.empty()) << "releasing a key that never loaded does nothing";
  // Completion order decides the key order: lamp first, then crate, then a group.
  loader.Load<engine::GameObject>("lamp", {});
  // Each load gets its own frames to finish before the next one starts, which fixes the key order
  // that the test compares later.
  w.Frames(3);
  loader.Load<engine::GameObject>("crate", {});
  w.Frames(3);
  std::vector<engine::GameObject*> group;
  // A group is stored under its own key. "both" joins the list, while "ball", which was loaded
  // only as a member, gets no key; "crate" is there from its own earlier load.
  loader.Load<engine::GameObject>("both", {"ball", "crate"},
                                  [&](std::vector<engine::GameObject*> g, AsyncOperationStatus) { group = g; });
  w.Frames(3);
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group[0]->name, "Ball") << "a group answers in the order asked";
  ASSERT_EQ(loader.keys(), (std::vector<std::string>{"lamp", "crate", "both"}));
  loader.ReleaseAll();
  EXPECT_EQ(released, (std::vector<std::string>{"both", "crate", "lamp"}));
  EXPECT_TRUE(loader.keys().empty());
  EXPECT_FALSE(loader.IsCached("lamp"));
}

// LoadRef is given both the key and the resource path, so it needs no table. Load has just a name
// and must look up the path.
TEST(AssetsLoader, WithoutACatalogueLoadRefStillWorks) {
  World w("content/res");
  AssetsLoader loader;
  std::string name;
  loader.LoadRef<engine::GameObject>("mine", "Props/Ball",
                                     [&](engine::GameObject* g, AsyncOperationStatus) { name = g ? g->name : "-"; });
  w.Frames(3);
  EXPECT_EQ(name, "Ball");
  EXPECT_TRUE(loader.IsCached("mine"));
  bool failed = false;
  // No frame runs before the check, so this failure is reported during the call, unlike a load
  // that has to go to the platform.
  loader.Load<engine::GameObject>(
      "crate", [&](engine::GameObject*, AsyncOperationStatus s) { failed = s == AsyncOperationStatus::Failed; });
  EXPECT_TRUE(failed) << "a name cannot be looked up without a catalogue";
  // Releases by path and not by key: the entry stored as "mine" is found through the Props/Ball it
  // was loaded from.
  loader.ReleaseReference("Props/Ball");
  EXPECT_FALSE(loader.IsCached("mine"));
}

TEST(AssetsLoader, InstancesAreNotCachedAndReleaseDestroysThem) {
  World w("content/res");
  AssetsLoader loader(Catalogue(w));
  engine::GameObject* parent = w.engine->CreateObject("Shelf");
  // A position away from the origin, so that the height of 2 checked below shows the instance
  // sitting at its parent and not at the world's zero.
  parent->transform()->SetPosition({1, 2, 3});
  game::AssetOp op;
  loader.Instantiate("lamp", parent->transform(), [&](game::AssetOp o) { op = o; });
  w.Frames(3);
  ASSERT_TRUE(op && op->instance);
  EXPECT_EQ(op->instance->transform()->parent(), parent->transform());
  EXPECT_NEAR(op->instance->transform()->position().y, 2.0f, 1e-5);
  EXPECT_TRUE(loader.keys().empty());
  // A separate Ref to the instance, taken before the release, so the test can watch the object
  // itself go away whatever happens to the operation's own field.
  engine::Ref<engine::GameObject> copy = op->instance;
  loader.Release(op);
  w.Frames(1);
  EXPECT_FALSE(copy);
}

// The loader goes out of scope while its load is still pending. The flag lives outside that scope,
// so a late callback would still have a valid place to write and would be noticed.
TEST(AssetsLoader, ContinuationsOfADiscardedLoaderAreDropped) {
  World w("content/res");
  bool called = false;
  {
    AssetsLoader loader(Catalogue(w));
    loader.Load<engine::GameObject>("ball", [&](engine::GameObject*, AsyncOperationStatus) { called = true; });
  }
  w.Frames(3);
  EXPECT_FALSE(called);
}
