// Resources by path: numbered series, folders as name tables, text assets, the asset cache and the
// asynchronous template loader.
#include "engine/assets/resources.hpp"

#include <gtest/gtest.h>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "probe.hpp"

using namespace engine;
using assettest::Target;

namespace {

// The engine must stay first: both references are obtained from it while the members are being
// initialised.
struct ResourcesTest : ::testing::Test {
  Engine e{assettest::Config()};
  engine::AssetsSystem& assets = engine::AssetsSystem::Install(e);
  Resources& res = e.resources();
  ResourcesTest() { e.CreateScene("Main"); }
};

TEST_F(ResourcesTest, NumberedSeriesStopsAtTheFirstGap) {
  // The path is a stem to which 0, 1, 2 and so on are appended. Entry i must therefore be Kid i,
  // which the loop confirms by name and by a power equal to i.
  auto kids = res.LoadSeries("Series/Kid");
  ASSERT_EQ(kids.size(), 3u) << "Kid3 is missing, so Kid4 is not part of the series";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kids[static_cast<size_t>(i)]->name, "Kid" + std::to_string(i));
    EXPECT_EQ(kids[static_cast<size_t>(i)]->GetComponent<Target>()->power, i);
  }
  EXPECT_TRUE(res.LoadSeries("Series/Nobody").empty());
}

TEST_F(ResourcesTest, FoldersListAsSortedNameTables) {
  EXPECT_EQ(res.ListFolder("Texts/Table"), (std::vector<std::string>{"EN", "FR", "readme"}));
  // Names come back without extensions, so the filter is what separates tables from other files:
  // it drops "readme", which is a .md file.
  EXPECT_EQ(res.ListFolder("Texts/Table", {".json"}), (std::vector<std::string>{"EN", "FR"}));
  EXPECT_TRUE(res.ListFolder("Texts/Nothing").empty());
  EXPECT_TRUE(res.ListFolder("../assets").empty()) << "never outside the resources folder";
}

TEST_F(ResourcesTest, TextAssetsByPathWithOrWithoutExtension) {
  EXPECT_EQ(res.LoadText("Texts/Note"), std::optional<std::string>("plain text\n"));
  EXPECT_EQ(res.LoadText("Texts/Table/EN"), std::optional<std::string>("{\"lang\": \"en\"}\n"));
  EXPECT_EQ(res.LoadText("Texts/Table/readme.md"), std::optional<std::string>("not a table entry\n"));
  // A missing file gives no value at all, which callers can tell apart from an empty text.
  EXPECT_EQ(res.LoadText("Texts/Missing"), std::nullopt);
  EXPECT_TRUE(res.TemplateExists("Templates/Crate"));
  EXPECT_FALSE(res.TemplateExists("Templates/Gone"));
  // Searches for the tail only, because the front of the path depends on where the test data
  // lives.
  EXPECT_NE(res.ResolveFile("Texts/Note", {".json", ".txt"}).find("Texts/Note.txt"), std::string::npos);
}

TEST_F(ResourcesTest, CacheSharesAssetsAndDropsUnusedOnes) {
  struct Clip {
    int id;
  };
  int loads = 0;
  // Counts real loads. Door makes it 1 and the repeat is a hit; Other makes it 2; after the unload
  // Door is still a hit, while Other must load again and makes it 3.
  auto load = [&] { return std::make_shared<Clip>(Clip{++loads}); };
  auto a = res.Cached<Clip>("Sounds/Door", load);
  auto b = res.Cached<Clip>("Sounds/Door", load);
  EXPECT_EQ(a, b);
  EXPECT_EQ(loads, 1);
  // The returned pointer dies with this statement, leaving the cache as the sole holder, whereas a
  // and b keep Door in use.
  res.Cached<Clip>("Sounds/Other", load);  // nobody keeps this one
  res.UnloadUnusedAssets();
  EXPECT_EQ(res.Cached<Clip>("Sounds/Door", load), a) << "still held: kept";
  EXPECT_EQ(loads, 2);
  res.Cached<Clip>("Sounds/Other", load);
  EXPECT_EQ(loads, 3) << "dropped: loaded again";
}

TEST_F(ResourcesTest, AsyncTemplateLoadCompletesInALaterFrame) {
  auto op = res.LoadTemplateAsync("Templates/Crate");
  auto bad = res.LoadTemplateAsync("Templates/Gone");
  int calls = 0;
  op->OnCompleted([&](Resources::AsyncLoad& l) {
    ++calls;
    EXPECT_TRUE(l.ok);
  });
  bool badCalled = false;
  // A failed load still completes and calls back, with a null result and an error naming the path.
  bad->OnCompleted([&](Resources::AsyncLoad& l) {
    badCalled = true;
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.result, nullptr);
    EXPECT_NE(l.error.find("Templates/Gone"), std::string::npos) << l.error;
  });
  EXPECT_FALSE(op->done);
  e.Frame(0.02f);
  EXPECT_FALSE(op->done) << "never inside the request nor in the first frame";
  e.Frame(0.02f);
  ASSERT_TRUE(op->done);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(badCalled);
  EXPECT_EQ(op->result, res.LoadTemplate("Templates/Crate")) << "the same cached template";
  int late = 0;
  // The operation is already done, so the callback runs inside this call, without another frame.
  op->OnCompleted([&](Resources::AsyncLoad&) { ++late; });
  EXPECT_EQ(late, 1);
}

TEST_F(ResourcesTest, TemplatesDieWithTheEngineAndCopiesOutliveNothing) {
  int before = Target::live;
  {
    Engine other(assettest::Config());
    engine::AssetsSystem::Install(other);
    other.CreateScene("Main");
    GameObject* tpl = other.resources().LoadTemplate("Templates/Crate");
    ASSERT_NE(tpl, nullptr);
    // The returned copy is not destroyed by hand: the engine going out of scope must take both it
    // and the template along, bringing the count back to its start.
    other.Instantiate(tpl);
    EXPECT_EQ(Target::live, before + 4) << "template and copy, two targets each";
  }
  EXPECT_EQ(Target::live, before);
}

}  // namespace
