// Houses of two storeys: staircases, elevator pairs, the walking graph across floors, and the plans
// refused with the line and column of the fault.
#include <gtest/gtest.h>

#include <string>

#include "house.hpp"
#include "plan_cases.hpp"

namespace {

using house_test::BadCase;
using house_test::Replace;

// A staircase climbing north from the ground floor into a stairwell, and an elevator whose cabin
// starts below; a kid marker and a spot on each floor.
const char* kTwoStoreys = R"(house 3
runDirection Left
kidsFacing S
plan
##########
#a...#@#.#
#.=..#.#.#
#.=......#
#.=......#
#...kk..<#
##########
end
storey 1
plan
##########
#b.#.#@#c#
#._......#
#._......#
#._......#
#........#
##########
end
stairs
climb N steps 6
end
elevators
cabin 0
end
spots
a Crouch facing S dog E
b StandUp facing S dog E
c Crouch facing S dog S
end
)";

using house_test::ComponentOf;
using house_test::Find;

double At(const house::Json& v, int i) {
  return v[i].get<double>();
}

TEST(HouseStoreys, StairsAndAnElevatorJoinTwoFloors) {
  auto r = house::Compile(kTwoStoreys, "Map3.txt", 3);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  EXPECT_EQ(r.markerCount, 2);
  const auto& root = r.scene["objects"][0];
  const auto* nav = ComponentOf(root, "NavGraph");
  ASSERT_TRUE(nav);
  const auto& f = (*nav)["fields"];
  const auto& nodes = f["nodes"];
  // The foot (row 5, column 2: z 1) on the ground, the landing (row 1: z 5) on the floor 3 up.
  ASSERT_EQ(f["stairNodes"].size(), 2u);
  const auto& foot = nodes[f["stairNodes"][0].get<int>()];
  const auto& landing = nodes[f["stairNodes"][1].get<int>()];
  EXPECT_NEAR(At(foot, 0), 2, 1e-4);
  EXPECT_NEAR(At(foot, 1), 0, 1e-4);
  EXPECT_NEAR(At(foot, 2), 1, 1e-4);
  EXPECT_NEAR(At(landing, 0), 2, 1e-4);
  EXPECT_NEAR(At(landing, 1), 3, 1e-4);
  EXPECT_NEAR(At(landing, 2), 5, 1e-4);
  // The elevator's fronts: stacked, one floor apart.
  ASSERT_EQ(f["elevatorNodes"].size(), 2u);
  const auto& lo = nodes[f["elevatorNodes"][0].get<int>()];
  const auto& hi = nodes[f["elevatorNodes"][1].get<int>()];
  EXPECT_NEAR(At(lo, 0), 6, 1e-4);
  EXPECT_NEAR(At(lo, 2), 4, 1e-4);
  EXPECT_NEAR(At(hi, 0), 6, 1e-4);
  EXPECT_NEAR(At(hi, 2), 4, 1e-4);
  EXPECT_NEAR(At(hi, 1) - At(lo, 1), 3, 1e-4);
  ASSERT_EQ(f["elevators"].size(), 2u);

  // Six stops from the foot to the landing, rising 0.6 each; the ends are tapped.
  const auto* stairs = Find(root, "Stairs0");
  ASSERT_TRUE(stairs);
  const auto* comp = ComponentOf(*stairs, "Stairs");
  ASSERT_TRUE(comp);
  ASSERT_EQ((*comp)["fields"]["_steps"].size(), 6u);
  const auto* step2 = Find(*stairs, "Step2");
  ASSERT_TRUE(step2);
  EXPECT_NEAR(At((*step2)["position"], 1), 1.2, 1e-4);
  EXPECT_NEAR(At((*step2)["position"], 2), 2.6, 1e-4);
  EXPECT_TRUE(ComponentOf(*Find(*stairs, "Step0"), "BoxCollider"));
  EXPECT_TRUE(ComponentOf(*Find(*stairs, "Step5"), "BoxCollider"));
  EXPECT_FALSE(ComponentOf(*step2, "BoxCollider")) << "a middle stop is not a tap target";

  // The slab at 3 has a hole over the stairwell (x 2, z 2..4) and over the upper station (6, 5).
  const auto* geometry = Find(root, "Geometry");
  ASSERT_TRUE(geometry);
  int slabs = 0;
  for (auto& g : (*geometry)["children"]) {
    if (g["name"].get<std::string>().rfind("Floor", 0) != 0) continue;
    const auto& p = g["position"];
    const auto& s = g["scale"];
    if (std::abs(At(p, 1) - 2.9) > 1e-3) continue;
    ++slabs;
    for (auto [x, z] : {std::pair{2.0, 3.0}, {2.0, 2.0}, {6.0, 5.0}})
      EXPECT_FALSE(std::abs(x - At(p, 0)) < At(s, 0) / 2 && std::abs(z - At(p, 2)) < At(s, 2) / 2)
          << "floor over (" << x << ", " << z << ")";
  }
  EXPECT_GT(slabs, 0);

  // The stations: the lower one holds the cabin, each names the other.
  const auto* lower = Find(root, "ElevatorLower");
  const auto* upper = Find(root, "ElevatorUpper");
  ASSERT_TRUE(lower && upper);
  const auto& le = (*ComponentOf(*lower, "Elevator"))["fields"];
  const auto& ue = (*ComponentOf(*upper, "Elevator"))["fields"];
  EXPECT_TRUE(le["haveElevator"].get<bool>());
  EXPECT_FALSE(ue["haveElevator"].get<bool>());
  EXPECT_EQ(le["seconElevator"]["ref"], (*upper)["id"]);
  EXPECT_EQ(ue["seconElevator"]["ref"], (*lower)["id"]);
  EXPECT_EQ(le["elevator"]["ref"], ue["elevator"]["ref"]);
  EXPECT_EQ(le["doorLeft"].size(), 2u);
  EXPECT_EQ(le["doorRight"].size(), 2u);
  const auto* cabin = Find(root, "Cabin");
  ASSERT_TRUE(cabin);
  EXPECT_NEAR(At((*cabin)["position"], 1), 0, 1e-4) << "the cabin starts at the lower station";

  // Spots stand on their own floor.
  const auto* spots = Find(root, "Spots");
  ASSERT_TRUE(spots && (*spots)["children"].size() == 3u);
  EXPECT_NEAR(At((*spots)["children"][1]["position"], 1), 3, 1e-4) << "spot b is upstairs";
}

TEST(HouseStoreys, OneStoreyHousesKeepTheirFormat) {
  // Without 'storey' lines a plan is storey 0 at height 0, as before: no new fields appear.
  const std::string one = R"(house 3
plan
##########
#a>..k...#
##########
end
spots
a Crouch facing S dog E
end
)";
  auto r = house::Compile(one, "Map3.txt", 3);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  const auto& f = (*ComponentOf(r.scene["objects"][0], "NavGraph"))["fields"];
  EXPECT_FALSE(f.contains("stairNodes"));
  EXPECT_FALSE(f.contains("elevatorNodes"));
  for (auto& n : f["nodes"]) EXPECT_EQ(At(n, 1), 0);
}

TEST(HouseStoreys, BrokenStairsAndElevatorsGiveFileLineColumn) {
  const std::string t = kTwoStoreys;
  auto noStairs = [&] {
    std::string u = Replace(t, "stairs\nclimb N steps 6\nend\n", "");
    for (int i = 0; i < 3; ++i) u = Replace(Replace(u, "#.=", "#.."), "#._", "#..");
    return u;
  };
  house_test::ExpectErrorsAt({
      {"steps that fall short of the next floor", Replace(t, "climb N steps 6", "climb N steps 6 rise 0.5"), 24, 1,
       "do not reach the next floor"},
      {"steps too steep", Replace(t, "climb N steps 6", "climb N steps 3"), 24, 1, "too steep"},
      {"a staircase landing in a wall", Replace(t, "#b.#.#@#c#", "#b##.#@#c#"), 16, 3, "lands in a wall"},
      {"a stairwell not open over the run", Replace(t, "#._......#", "#........#"), 17, 3, "must be open ('_')"},
      {"a staircase on the top storey",
       Replace(Replace(t, "#........#", "#......=.#"), "climb N steps 6\n", "climb N steps 6\nclimb N steps 4\n"), 20,
       8, "no storey above"},
      {"a staircase not in the legend", Replace(t, "#a...#@#.#", "#a..=#@#.#"), 7, 3, "no line in the stairs legend"},
      {"a legend staircase not drawn", Replace(t, "climb N steps 6\n", "climb N steps 6\nclimb E steps 4\n"), 25, 1,
       "not drawn"},
      {"a crooked staircase", Replace(t, "#.=......#\n#...kk", "#.==.....#\n#...kk"), 7, 3, "one cell wide"},
      {"a station without a partner", Replace(t, "#b.#.#@#c#", "#b.#.###c#"), 6, 7, "not paired"},
      {"stations opening to different sides",
       Replace(Replace(t, "#b.#.#@#c#", "#b.#..@#c#"), "#._......#", "#._...#..#"), 16, 7, "open to the same side"},
      {"a cabin on a storey it does not serve", Replace(t, "cabin 0", "cabin 2"), 27, 7, "can only start"},
      {"storeys out of order", Replace(t, "storey 1", "storey 2"), 13, 8, "expected storey 1"},
      {"a storey's floor too low", Replace(t, "storey 1", "storey 1 floor 1.5"), 13, 1, "too low"},
      {"a spot upstairs while the only elevator waits up there", Replace(noStairs(), "cabin 0", "cabin 1"), 16, 2,
       "no staircase or elevator the seeker can use"},
      {"a kid's run crossing the stairwell", Replace(t, "#._......#\n#._......#", "#._.k....#\n#._......#"), 17, 5,
       "the stairwell at"},
  });
}

}  // namespace
