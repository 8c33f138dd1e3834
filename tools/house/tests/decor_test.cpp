// Windows, decor and landmarks, and the contact shadows under furniture: what they become and
// what is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "house.hpp"
#include "plan_cases.hpp"

namespace {

using house_test::ComponentOf;
using house_test::Find;
using house_test::Replace;

// One room, 8 rows: two windows in the north wall, one in the west; a rug in the middle, a
// painting on the north wall and a clock on the east one; a tv, a fireplace and a toy box. The kid
// runs west over the rug.
const char* kRoom = R"(house 3
runDirection Left
kidsFacing S
plan
###%%#####
#a...P..C#
%..RRRk..#
#..RRR..V#
#........#
#X....^.F#
##########
end
spots
a Crouch facing S dog E
end
furniture
P painting
C clock on E
R rug
V tv on E
F fireplace
X toybox
end
)";

const house::Json& Root(const house::Result& r) {
  return r.scene["objects"][0];
}

// The compiled object of a plan cell's walking-graph node, or -1.
int NodeAt(const house::Json& root, double x, double z) {
  const auto& nodes = ComponentOf(root, "NavGraph")->at("fields")["nodes"];
  for (size_t i = 0; i < nodes.size(); ++i)
    if (std::abs(nodes[i][0].get<double>() - x) < 1e-3 && std::abs(nodes[i][2].get<double>() - z) < 1e-3)
      return static_cast<int>(i);
  return -1;
}

bool HasCollider(const house::Json& o) {
  if (ComponentOf(o, "BoxCollider")) return true;
  if (o.contains("children"))
    for (auto& c : o["children"])
      if (HasCollider(c)) return true;
  return false;
}

TEST(HouseDecor, WindowsAreWallWithAPaneOfDaylight) {
  auto r = house::Compile(kRoom, "Map3.txt", 3);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  const auto& root = Root(r);
  // Row 0, column 3 of a 7-row plan: centre (3, 6); the room is south of it.
  const auto* w = Find(root, "Window0");
  ASSERT_TRUE(w);
  EXPECT_NEAR((*w)["position"][0].get<double>(), 3, 1e-3);
  EXPECT_NEAR((*w)["position"][2].get<double>(), 6, 1e-3);
  EXPECT_NEAR((*w)["rotation"][1].get<double>(), 180, 1e-3) << "built facing the room, south";
  EXPECT_TRUE(ComponentOf(*w, "BoxCollider")) << "nothing walks out through the opening";
  const auto* sky = Find(*w, "Sky");
  ASSERT_TRUE(sky);
  const auto& m = ComponentOf(*sky, "MeshRenderer")->at("fields")["material"];
  EXPECT_EQ(m["unlit"], true) << "daylight reads bright indoors, unshaded by the room";
  ASSERT_TRUE(m.contains("emission"));
  EXPECT_GT(m["color"][2].get<double>() + m["emission"][2].get<double>(), 0.9) << "a bright sky blue";
  const auto* glass = Find(*w, "Glass");
  ASSERT_TRUE(glass);
  EXPECT_EQ(ComponentOf(*glass, "MeshRenderer")->at("fields")["material"]["transparent"], true);
  // Wall under the sill and over the lintel, collided with like the walls.
  const auto* sill = Find(root, "WindowSill0");
  const auto* lintel = Find(root, "WindowLintel0");
  ASSERT_TRUE(sill && lintel);
  EXPECT_NEAR((*sill)["scale"][1].get<double>(), 0.9, 1e-3);
  EXPECT_NEAR((*lintel)["position"][1].get<double>() - (*lintel)["scale"][1].get<double>() / 2, 2.1, 1e-3);
  EXPECT_TRUE(ComponentOf(*sill, "BoxCollider"));
  // The west window (row 2, column 0) faces east; the window cells are not walked on.
  const auto* west = Find(root, "Window2");
  ASSERT_TRUE(west);
  EXPECT_NEAR((*west)["rotation"][1].get<double>(), 90, 1e-3);
  EXPECT_EQ(NodeAt(root, 0, 4), -1);
  EXPECT_EQ(NodeAt(root, 3, 6), -1);
}

TEST(HouseDecor, RugsAreWalkedOverPaintingsAndClocksHangOnTheWall) {
  auto r = house::Compile(kRoom, "Map3.txt", 3);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  const auto& root = Root(r);
  const auto* rug = Find(root, "rug0");
  ASSERT_TRUE(rug);
  EXPECT_FALSE(HasCollider(*rug)) << "walked over, not collided";
  EXPECT_EQ((*rug)["layer"], 9) << "taps go through it";
  EXPECT_NEAR((*rug)["position"][0].get<double>(), 4, 1e-3) << "one rug over its 3 by 2 cells";
  EXPECT_NE(NodeAt(root, 3, 4), -1) << "a rug cell is open floor in the walking graph";
  EXPECT_NE(NodeAt(root, 5, 3), -1);

  // The painting over row 1, column 5 has no `on`: the wall north of it is inferred.
  const auto* painting = Find(root, "painting0");
  ASSERT_TRUE(painting);
  EXPECT_FALSE(HasCollider(*painting));
  EXPECT_NEAR((*painting)["position"][0].get<double>(), 5, 1e-3);
  EXPECT_NEAR((*painting)["position"][2].get<double>(), 5.5, 1e-3) << "on the wall face, half a cell north";
  EXPECT_NEAR((*painting)["rotation"][1].get<double>(), 180, 1e-3) << "turned to the room";
  EXPECT_NE(NodeAt(root, 5, 5), -1);
  // The clock over row 1, column 8 hangs on the east wall, looking west.
  const auto* clock = Find(root, "clock0");
  ASSERT_TRUE(clock);
  EXPECT_NEAR((*clock)["position"][0].get<double>(), 8.5, 1e-3);
  EXPECT_NEAR((*clock)["rotation"][1].get<double>(), 270, 1e-3);
  EXPECT_TRUE(Find(*clock, "MinuteHand"));
}

TEST(HouseDecor, LandmarksHaveTheirOwnShapesAndShadows) {
  auto r = house::Compile(kRoom, "Map3.txt", 3);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  const auto& root = Root(r);
  struct Case {
    const char* name;
    const char* part;
    double yaw;  // its front, away from its wall
  } cases[] = {{"tv0", "Screen", 270}, {"fireplace0", "Flames", 0}, {"toybox0", "Ball", 0}};
  for (const auto& c : cases) {
    const auto* o = Find(root, c.name);
    ASSERT_TRUE(o) << c.name;
    EXPECT_TRUE(ComponentOf(*o, "BoxCollider")) << c.name << " is collided with";
    const auto* body = Find(*o, "Body");
    ASSERT_TRUE(body) << c.name;
    EXPECT_NEAR((*body)["rotation"][1].get<double>(), c.yaw, 1e-3) << c.name;
    EXPECT_TRUE(Find(*body, c.part)) << c.name << " has its " << c.part;
    const auto* shadow = Find(*o, "Shadow");
    ASSERT_TRUE(shadow) << c.name;
    const auto& m = ComponentOf(*shadow, "MeshRenderer")->at("fields");
    EXPECT_EQ(m["mesh"], "Plane");
    EXPECT_EQ(m["material"]["transparent"], true);
    const std::string texture = m["material"]["texture"];
    EXPECT_TRUE(std::filesystem::exists(std::string(HOUSE_MAPS_DIR) + "/../" + texture + ".png")) << texture;
  }
  EXPECT_FALSE(Find(*Find(root, "rug0"), "Shadow")) << "nothing casts a shadow on the floor it is";
  EXPECT_TRUE(Find(*Find(root, "fireplace0"), "Breast")) << "the chimney breast";
}

TEST(HouseDecor, EveryLandmarkNameCompiles) {
  for (const char* name : {"piano", "aquarium", "bookcase", "floorlamp", "bigplant", "tv", "fireplace", "toybox"}) {
    const std::string plan = Replace(kRoom, "X toybox", std::string("X ") + name);
    auto r = house::Compile(plan, "Map3.txt", 3);
    ASSERT_TRUE(r.ok) << name << ": " << (r.errors.empty() ? "" : r.errors[0].ToString());
    const auto* o = Find(Root(r), std::string(name) + "0");
    ASSERT_TRUE(o) << name;
    EXPECT_GE((*Find(*o, "Body"))["children"].size(), 3u) << name << " is more than a box";
  }
}

TEST(HouseDecor, MisplacedWindowsAndDecorAreRefused) {
  const std::string p = kRoom;
  house_test::ExpectErrorsAt({
      {"window between two rooms", Replace(p, "#........#", "#....%...#"), 9, 6, "must be in an outer wall"},
      {"window behind furniture", Replace(Replace(p, "###%%#####", "######%###"), "#a...P..C#", "#a...PT.C#"), 5, 7,
       "the outside on one side of it and open floor on the other"},
      {"window in a corner", Replace(p, "###%%#####", "%##%%#####"), 5, 1, "must be in an outer wall"},
      {"painting off the walls", Replace(p, "#........#", "#....P...#"), 9, 6, "put it on a cell beside one"},
      {"clock on no wall", Replace(p, "C clock on E", "C clock on W"), 6, 9, "no wall west of this cell"},
      {"on for a table", Replace(p, "X toybox", "X table on N"), 22, 9, "'on' names the wall"},
      {"on without a side", Replace(p, "C clock on E", "C clock on"), 18, 9, "'on' needs the side"},
  });
}

}  // namespace
