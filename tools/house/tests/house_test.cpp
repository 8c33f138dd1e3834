#include "house.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plan_cases.hpp"

namespace {

using house_test::BadCase;
using house_test::Replace;

// A small valid house; cases below break one rule each.
const char* kGood = R"(house 3
cell 1
runDirection Right
kidsFacing S
plan
##########
#a...#..b#
#....D...#
#.kk...<.#
#....#...#
##########
end
spots
a Crouch facing S dog E
b StandUp facing W dog S
end
)";

// The defaults agree with kGood's opening `house 3`. File name, index and that line have to name
// the same map, or the compile reports a mismatch, as the wrong-index case below relies on.
house::Result CompileText(const std::string& text, int index = 3) {
  return house::Compile(text, "Map3.txt", index);
}

// Looks at direct children and no deeper, unlike house_test::Find, so a hit also proves the node
// sits right under `o`. The pointer leads into `o`, which must outlive it; null when there is no
// such child.
const house::Json* FindChild(const house::Json& o, const std::string& name) {
  if (!o.contains("children")) return nullptr;
  for (auto& c : o["children"])
    if (c["name"] == name) return &c;
  return nullptr;
}

TEST(HouseCompiler, GoodHouseBecomesAMapScene) {
  auto r = CompileText(kGood);
  // Stops the test here, since the lines below index straight into the scene. The empty() check
  // keeps a failure that carries no errors from reading past the vector.
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  EXPECT_EQ(r.spotCount, 2);
  EXPECT_EQ(r.markerCount, 2);
  const auto& root = r.scene["objects"][0];
  EXPECT_EQ(root["name"], "Map3") << "the game reads the map index back from the root name";
  const auto& map = root["components"][0];
  ASSERT_EQ(map["type"], "Map");
  const auto* gen = FindChild(root, "KidGenerator");
  const auto* start = FindChild(root, "StartPos");
  ASSERT_TRUE(gen && start);
  EXPECT_EQ(map["fields"]["kids"]["ref"], (*gen)["id"]) << "kids must be the generator's node";
  EXPECT_EQ(map["fields"]["startPos"]["ref"], (*start)["id"]);
  EXPECT_EQ((*start)["rotation"][1], 270.0) << "< faces west (-x)";
  // Start at row 3, col 7 of a 6-row plan: x = 7, z = 2.
  EXPECT_EQ((*start)["position"], house::Json::array({7.0, 0.0, 2.0}));

  const auto* spots = FindChild(root, "Spots");
  ASSERT_TRUE(spots);
  ASSERT_EQ((*spots)["children"].size(), 2u);
  const auto& a = (*spots)["children"][0];  // reading order: 'a' first
  EXPECT_EQ(a["components"][0]["type"], "Spot");
  // Poses and directions are stored as numbers in the scene: Crouch is 1 here, and the plan's
  // `runDirection Right` is 0 below.
  EXPECT_EQ(a["components"][0]["fields"]["hide"], 1);
  EXPECT_EQ(a["rotation"][1], 180.0);
  ASSERT_EQ(a["children"].size(), 1u);
  EXPECT_EQ(a["children"][0]["components"][0]["type"], "DogSpot");
  // Spot faces south; its dog is one cell east in the world, which is -x in the spot's frame.
  EXPECT_NEAR(a["children"][0]["position"][0].get<double>(), -1.0, 1e-4);
  // Facing south is a turn of 180 degrees, so the world offset of one cell east, (1, 0), becomes
  // (-1, 0) in the spot's frame. The sine of that turn is not exactly zero in floating point,
  // hence the tolerance.
  EXPECT_NEAR(a["children"][0]["position"][2].get<double>(), 0.0, 1e-4);

  ASSERT_EQ((*gen)["children"].size(), 2u);
  EXPECT_EQ((*gen)["components"][0]["fields"]["runDirection"], 0);
}

TEST(HouseCompiler, NavGraphLinksNeighboursWithoutCuttingCorners) {
  // Parse and BuildNav are called directly, so this plan can do without the spots and kid markers
  // of a playable house.
  const char* text = R"(house 0
plan
#####
#^..#
#.#.#
#...#
#####
end
)";
  house::Plan plan;
  std::vector<house::Diagnostic> errs;
  ASSERT_TRUE(house::Parse(text, "Map0.txt", plan, errs));
  auto nav = house::BuildNav(plan);
  EXPECT_EQ(nav.nodes.size(), 8u);
  // Ring of 8 cells around one pillar: 8 straight links, and no diagonal touches the pillar.
  EXPECT_EQ(nav.links.size(), 8u);
  // The cells at row 1, column 2 and row 2, column 1 touch diagonally, but a step between them
  // would brush the pillar at row 2, column 2. The way round goes through the corner cell instead.
  // Each pair is stored once: listing both directions would give 16 links.
  for (auto& [a, b] : nav.links) {
    auto pa = nav.nodes[a], pb = nav.nodes[b];
    EXPECT_TRUE(pa.row == pb.row || pa.col == pb.col) << "diagonal past the pillar";
  }
}

TEST(HouseCompiler, ErrorsNameLineColumnAndRule) {
  const std::string g = kGood;
  const std::vector<BadCase> cases = {
      {"unknown plan character", Replace(g, "#.kk...<.#", "#.kk..?<.#"), 9, 7, "unknown plan character '?'"},
      {"spot without dog marker", Replace(g, "a Crouch facing S dog E", "a Crouch facing S"), 14, 1, "no dog marker"},
      {"dog marker in a wall", Replace(g, "a Crouch facing S dog E", "a Crouch facing S dog W"), 7, 2,
       "must be on open floor"},
      {"more markers than spots", Replace(g, "#....#...#", "#.k..#...#"), 1, 1, "3 kid markers but only 2 spots"},
      {"wrong index for the file", Replace(g, "house 3", "house 4"), 1, 1, "must be named Map3"},
      {"no start", Replace(g, "#.kk...<.#", "#.kk.....#"), 1, 1, "no start position"},
      {"two starts", Replace(g, "#....#...#", "#....#.v.#"), 10, 8, "a second start position"},
      {"open edge", Replace(g, "#....D...#", ".....D...#"), 8, 1, "edge of the house"},
      {"undefined spot", Replace(g, "#a...#..b#", "#a...#..x#"), 7, 9, "'x' is not in the spots legend"},
      {"unused spot definition", Replace(g, "end\nspots\n", "end\nspots\nc Crouch dog N\n"), 14, 1,
       "defined but not drawn"},
      {"unreachable spot", Replace(Replace(g, "#....D...#", "#....#...#"), "#.kk...<.#", "#.kk.#.<.#"), 7, 2,
       "reachable from the start"},
      {"kid runs into a wall", Replace(g, "#.kk...<.#", "#.kk#..<.#"), 9, 4, "hits line 9 column 5"},
      {"bad number", Replace(g, "cell 1", "cell one"), 2, 6, "expected a number"},
      {"nan", Replace(g, "cell 1", "cell nan"), 2, 6, "expected a finite number, got 'nan'"},
      {"-nan", Replace(g, "cell 1", "cell -NaN"), 2, 6, "expected a finite number"},
      {"infinity", Replace(g, "cell 1", "cell inf"), 2, 6, "expected a finite number"},
      {"unclosed legend", g.substr(0, g.rfind("end")), 13, 1, "not closed"},
      {"unknown pose", Replace(g, "b StandUp", "b Sitting"), 15, 3, "unknown hide pose 'Sitting'"},
  };
  house_test::ExpectErrorsAt(cases);
}

TEST(HouseCompiler, ANameThatIsNotUtf8StillGivesAReadableMap) {
  // The byte 0xE3 opens a three-byte UTF-8 sequence, but a plain `u` follows, so the name is
  // malformed. The hex escape ends before `u` because that is not a hex digit; a name going on
  // with a to f would be swallowed into it.
  const std::string plan = Replace(Replace(kGood, "#....#...#", "#.T..#...#"), "end\nspots\n",
                                   "end\nfurniture\nT \xe3upboard height 2 color 0.45 0.3 0.18\nend\nspots\n");
  auto r = CompileText(plan);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  // The JSON library's default dump throws on malformed UTF-8, so the text has to be written with
  // a more lenient setting to get this far.
  const std::string text = house::SceneText(r.scene);
  EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false, /*ignore_comments=*/true).is_discarded())
      << "valid JSON, bad bytes replaced";
}

// Folders before the file name do not matter; a name without the `Map` prefix or without a number
// gives -1.
TEST(HouseCompiler, IndexComesFromTheFileName) {
  EXPECT_EQ(house::IndexFromFileName("resources/Maps/src/Map12.txt"), 12);
  EXPECT_EQ(house::IndexFromFileName("Map0.txt"), 0);
  EXPECT_EQ(house::IndexFromFileName("Mapx.txt"), -1);
  EXPECT_EQ(house::IndexFromFileName("House1.txt"), -1);
}

// The committed houses: valid, and the largest one lets the kid count draw apply (8+ markers).
TEST(HouseCompiler, CommittedHousesAreValid) {
  namespace fs = std::filesystem;
  int houses = 0, largest = 0;
  for (auto& e : fs::directory_iterator(std::string(HOUSE_MAPS_DIR) + "/src")) {
    if (e.path().extension() != ".txt") continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    auto r = house::Compile(ss.str(), e.path().string(), house::IndexFromFileName(e.path().string()));
    // EXPECT rather than ASSERT, so one broken house does not hide the errors of the others.
    EXPECT_TRUE(r.ok) << e.path() << ": " << (r.errors.empty() ? "" : r.errors[0].ToString());
    ++houses;
    largest = std::max(largest, r.markerCount);
  }
  // Without a minimum, a folder holding no plans would pass, as the loop would check nothing.
  EXPECT_GE(houses, 3);
  EXPECT_GE(largest, 8);
}

}  // namespace

namespace {

// A compiled house missing from the map catalogue is never played: its level plays another map.
TEST(HouseCompiler, EveryHouseIsInTheMapCatalogue) {
  namespace fs = std::filesystem;
  std::ifstream in(std::string(HOUSE_MAPS_DIR) + "/../Config/MapScenes.json");
  // Checked before parsing so that a missing file is reported by its path and not as bad JSON.
  ASSERT_TRUE(in) << "resources/Config/MapScenes.json";
  const auto catalogue = nlohmann::json::parse(in, nullptr, false, /*ignore_comments=*/true);
  ASSERT_FALSE(catalogue.is_discarded());
  std::vector<std::string> listed;
  for (auto& r : catalogue["object"]["components"][0]["fields"]["references"])
    listed.push_back(r["reference"].get<std::string>());
  int houses = 0;
  for (auto& e : fs::directory_iterator(std::string(HOUSE_MAPS_DIR) + "/src")) houses += e.path().extension() == ".txt";
  // Has to stop the test on a mismatch: the loop below indexes `listed` up to the number of plans.
  ASSERT_EQ(static_cast<int>(listed.size()), houses) << "one catalogue entry per house plan";
  // Order matters as well as presence, because a level finds its map by position. The numbering
  // must also run from 0 without gaps: with Map0, Map1 and Map3 on disk, entry 2 would still be
  // expected to be Map2.
  for (int i = 0; i < houses; ++i)
    EXPECT_EQ(listed[i], "Maps/Map" + std::to_string(i)) << "entry " << i << ": level " << i + 1 << " plays Map" << i;
}

}  // namespace
