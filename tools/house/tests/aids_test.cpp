// Search aids standing in the plans: each kind becomes its aid template on its cell, turned as told,
// and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "house.hpp"
#include "plan_cases.hpp"

namespace {

using house_test::Replace;

// One room with all four aids; a pickup shares the legend's cells check.
const char* kAids = R"(house 3
runDirection Right
kidsFacing S
plan
##########
#a......b#
#........#
#.kk...<.#
##########
end
spots
a Crouch facing S dog E
b StandUp facing S dog W
end
bonuses
pickup Compass at 3 6
end
aids
xray at 4 9
compass at 3 4
stick at 3 5
dog at 4 5 facing W
end
)";

using house_test::Find;

// The number in each expected name is the aid's place in the aids section, counted from 0 across
// all kinds: the dog is the fourth line and becomes Dog3.
TEST(HouseAids, EachAidBecomesItsTemplateOnItsCellFacingAsTold) {
  auto r = house::Compile(kAids, "Map3.txt", 3);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  const house::Json& root = r.scene["objects"][0];
  const struct {
    const char* name;
    const char* tmpl;
  } want[] = {{"Xvision0", "Templates/Aids/Xvision"},
              {"Compass1", "Templates/Aids/Compass"},
              {"Stick2", "Templates/Aids/Stick"},
              {"Dog3", "Templates/Aids/Dog"}};
  for (const auto& w : want) {
    const house::Json* o = Find(root, w.name);
    // ASSERT, not EXPECT: a missing object must end the test before the next line dereferences it.
    ASSERT_NE(o, nullptr) << w.name;
    EXPECT_EQ((*o)["template"], w.tmpl);
  }
  const house::Json* start = Find(root, "StartPos");
  const house::Json* xray = Find(root, "Xvision0");
  // Rows and columns in the plan text count from 1, walls included. The start '<' is at row 4,
  // column 8 and the xray at 4 9, so x differs by one cell and z is the same.
  EXPECT_FLOAT_EQ((*xray)["position"][0].get<float>() - (*start)["position"][0].get<float>(), 1.0f);
  EXPECT_FLOAT_EQ((*xray)["position"][2].get<float>(), (*start)["position"][2].get<float>());
  EXPECT_FLOAT_EQ((*Find(root, "Dog3"))["rotation"][1].get<float>(), house::YawOf(house::Facing::West));
}

TEST(HouseAids, BadLinesAndCellsGiveFileLineColumn) {
  const std::string p = kAids;
  house_test::ExpectErrorsAt({
      {"unknown aid", Replace(p, "compass at 3 4", "torch at 3 4"), 20, 1, "unknown aid 'torch'"},
      {"no place", Replace(p, "compass at 3 4", "compass 3 4"), 20, 9, "'at ROW COLUMN'"},
      {"on a wall", Replace(p, "compass at 3 4", "compass at 1 4"), 20, 1, "on open floor, not on '#'"},
      {"on the start", Replace(p, "compass at 3 4", "compass at 4 8"), 20, 1, "on open floor, not on '<'"},
      {"beside a spot", Replace(p, "compass at 3 4", "compass at 3 3"), 20, 1, "beside hiding spot 'a'"},
      {"on a pickup", Replace(p, "compass at 3 4", "compass at 3 6"), 20, 1, "an aid on a cell already taken"},
      {"outside the plan", Replace(p, "compass at 3 4", "compass at 9 4"), 20, 1, "outside storey 0's plan"},
      {"bad facing", Replace(p, "facing W\nend", "facing Up\nend"), 22, 19, "facing is N, E, S or W"},
      {"unknown word", Replace(p, "compass at 3 4", "compass at 3 4 soon 2"), 20, 16, "unexpected 'soon'"},
  });
}

}  // namespace
