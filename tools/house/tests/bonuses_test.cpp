// Bonuses lying in the plans: pickups, reveal pads and footprint pads, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "house.hpp"
#include "plan_cases.hpp"

namespace {

using house_test::BadCase;
using house_test::Replace;

// One room; an X-ray pickup beside the start, a reveal pad and a footprint pad.
const char* kBonuses = R"(house 3
runDirection Right
kidsFacing S
plan
##########
#a.......#
#........#
#.kk...<.#
##########
end
spots
a Crouch facing S dog E
b StandUp facing S dog W
end
bonuses
pickup Xray at 4 9
zone at 2 5
footprints at 3 3
end
)";

// The legend describes spots 'a' and 'b', but the plan text draws only 'a'. This puts 'b' at row
// 2, column 9 and keeps the row ten characters wide, so the coordinates used in the tests still
// hold.
std::string Plan() {
  return Replace(kBonuses, "#a.......#", "#a......b#");
}

using house_test::Find;

// Pickups and pads share one count in file order, hence PickupXray0, ZonePad1 and FootPad2.
TEST(HouseBonuses, PickupsAndPadsBecomeTemplateInstancesOnTheirCells) {
  auto r = house::Compile(Plan(), "Map3.txt", 3);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  const house::Json& root = r.scene["objects"][0];
  const house::Json* pickup = Find(root, "PickupXray0");
  ASSERT_NE(pickup, nullptr);
  EXPECT_EQ((*pickup)["template"], "Templates/Aids/Pickup");
  // All pickups use one template, so the kind reaches the instance through this property override;
  // the number must match what the compiler writes for Xray.
  EXPECT_EQ((*pickup)["set"]["PhysicBonus"]["bonus"], 2);
  const house::Json* zone = Find(root, "ZonePad1");
  const house::Json* foot = Find(root, "FootPad2");
  ASSERT_NE(zone, nullptr);
  ASSERT_NE(foot, nullptr);
  EXPECT_EQ((*zone)["template"], "Templates/Aids/ZonePad");
  EXPECT_EQ((*foot)["template"], "Templates/Aids/FootPad");
  // The pickup's cell is the start's east neighbour: one cell further east, on the same row.
  const house::Json* start = Find(root, "StartPos");
  ASSERT_NE(start, nullptr);
  EXPECT_FLOAT_EQ((*pickup)["position"][0].get<float>() - (*start)["position"][0].get<float>(), 1.0f);
  EXPECT_FLOAT_EQ((*pickup)["position"][2].get<float>(), (*start)["position"][2].get<float>());
  // The plan has no storey lines, so the pickup lies at floor height 0.
  EXPECT_FLOAT_EQ((*pickup)["position"][1].get<float>(), 0.0f);
}

TEST(HouseBonuses, BadLinesAndCellsGiveFileLineColumn) {
  const std::string p = Plan();
  house_test::ExpectErrorsAt({
      {"unknown kind", Replace(p, "pickup Xray", "pickup Torch"), 16, 8, "unknown bonus kind 'Torch'"},
      {"unknown bonus", Replace(p, "zone at 2 5", "ghost at 2 5"), 17, 1, "unknown bonus 'ghost'"},
      {"no place", Replace(p, "zone at 2 5", "zone 2 5"), 17, 6, "'at ROW COLUMN'"},
      {"on a wall", Replace(p, "zone at 2 5", "zone at 1 5"), 17, 1, "on open floor, not on '#'"},
      {"on a spot", Replace(p, "zone at 2 5", "zone at 2 2"), 17, 1, "on open floor, not on 'a'"},
      {"outside the plan", Replace(p, "zone at 2 5", "zone at 9 5"), 17, 1, "outside storey 0's plan"},
      {"no such storey", Replace(p, "zone at 2 5", "zone at 2 5 storey 2"), 17, 1, "outside storey 2's plan"},
      {"pickup beside a spot", Replace(p, "pickup Xray at 4 9", "pickup Xray at 3 3"), 16, 1,
       "a pickup beside hiding spot 'a'"},
      {"two on a cell", Replace(p, "footprints at 3 3", "footprints at 4 9"), 18, 1, "two bonuses on one cell"},
      {"not a number", Replace(p, "at 4 9", "at four 9"), 16, 16, "expected a whole number"},
  });
}

}  // namespace
