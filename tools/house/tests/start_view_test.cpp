// What the seeker sees at start: kid markers must be in view and not too near, spots in plain
// sight are warned about.
#include <gtest/gtest.h>

#include <string>

#include "house.hpp"
#include "plan_cases.hpp"

namespace {

using house_test::Replace;

// One room; the seeker looks north up column 6, the kid waits 5 cells ahead, the spot out of view.
const char* kRoom = R"(house 3
kidsFacing S
plan
#############
#a..........#
#.....k.....#
#...........#
#...........#
#...........#
#...........#
#.....^.....#
#############
end
spots
a Crouch facing S dog E
end
)";

// One warning per line, for the failure messages below.
std::string Warnings(const house::Result& r) {
  std::string all;
  for (auto& d : r.warnings) all += d.ToString() + "\n";
  return all;
}

TEST(HouseStartView, WhatStandsBetweenDecidesWhetherTheKidIsSeen) {
  const std::string g = kRoom;
  const std::string across = "#...........#\n#...........#\n#.....^";  // the row two cells ahead of the start
  // `row` takes the place of the line directly north of the start, so it crosses the straight view
  // to the kid. `legend` goes in just before `end\nspots`: it opens with its own `end` to close
  // the plan, and the original `end` then closes the new section. An empty legend leaves that part
  // unchanged.
  auto between = [&](const std::string& row, const std::string& legend) {
    return Replace(Replace(g, across, "#...........#\n" + row + "\n#.....^"), "end\nspots", legend + "end\nspots");
  };
  struct Case {
    const char* what;
    std::string text;
    bool seen;
  };
  // The two edge cases pin the width of the view. Five cells ahead, a marker 3 columns aside is
  // about 31 degrees off centre and seen, while one 4 columns aside is about 39 degrees off and is
  // not. The furniture cases differ by height and kind: a low sofa or a table lets the view
  // through, a wardrobe of height 2 blocks it.
  const Case cases[] = {
      {"nothing between", g, true},
      {"an open doorway", between("######D######", ""), true},
      {"a low sofa", between("#.....S.....#", "end\nfurniture\nS sofa height 0.7\n"), true},
      {"a table, on legs", between("#.....T.....#", "end\nfurniture\nT table height 0.8\n"), true},
      {"at the edge of the view", Replace(g, "#.....k.....#", "#..k........#"), true},
      {"a wall", between("#.....#.....#", ""), false},
      {"a shut door", between("######1######", "end\ndoors\n1 hinge W swing N\n"), false},
      {"a wardrobe", between("#.....W.....#", "end\nfurniture\nW wardrobe height 2\n"), false},
      {"just past the edge of the view", Replace(g, "#.....k.....#", "#.k.........#"), false},
  };
  for (auto& c : cases) {
    auto r = house::Compile(c.text, "Map3.txt", 3);
    std::string all;
    bool outOfView = false;
    for (auto& d : r.errors) {
      all += d.ToString() + "\n";
      // Matched by its wording, because an edited plan could also fail for another reason, which
      // must not count as out of view.
      outOfView = outOfView || d.message.find("outside the start view") != std::string::npos;
    }
    EXPECT_EQ(outOfView, !c.seen) << c.what << "\n" << all;
    if (c.seen) {
      // The absence of that one error is not enough: a plan refused over something else would look
      // like a seen kid.
      EXPECT_TRUE(r.ok) << c.what << "\n" << all;
    }
  }
}

TEST(HouseStartView, MarkersTooNearOrOutOfSightGiveFileLineColumn) {
  const std::string g = kRoom;
  // Two rules are told apart here. Straight ahead at 2 cells the kid is in view but too near,
  // while the fixture's own 5 cells are accepted. Cases that add a second marker leave the first
  // in place, so there are then more markers than spots; the helper tolerates that extra error.
  house_test::ExpectErrorsAt({
      {"behind the seeker", Replace(g, "#.....^.....#", "#.k...^.....#"), 11, 3, "outside the start view"},
      {"two cells ahead", Replace(g, "#...........#\n#...........#\n#.....^", "#.....k.....#\n#...........#\n#.....^"),
       9, 7, "2.0 units from the start"},
      {"beside the start", Replace(g, "#.....^.....#", "#.....^k....#"), 11, 8, "1.0 units from the start"},
      {"behind a wall", Replace(g, "#...........#\n#.....^", "#.....#.....#\n#.....^"), 6, 7, "outside the start view"},
      {"on the storey above",
       Replace(g, "end\nspots", "end\nstorey 1\nplan\n#############\n#.....k.....#\n#############\nend\nspots"), 17, 7,
       "outside the start view"},
  });
}

TEST(HouseStartView, ASpotInPlainSightIsAWarningNotAnError) {
  // Spot `b` is 2 columns aside and 5 cells ahead, about 22 degrees off centre and well in view.
  // Spot `a` is about 40 degrees off, so it causes no warning of its own.
  const std::string base = Replace(Replace(kRoom, "#.....k.....#", "#.....k.b...#"), "a Crouch facing S dog E\n",
                                   "a Crouch facing S dog E\nb Crouch facing S dog E\n");
  struct Case {
    const char* what;
    std::string text;
    bool warned;
  };
  // The wardrobe edit matches `dog E` followed by `end`, so it changes the last spot, `b`, and not
  // `a`. The counter is two cells wide because the line from the start to `b` crosses columns 7
  // and 8 of that row; the kid in column 6 stays visible past it.
  const Case cases[] = {
      {"in the open", base, true},
      {"inside a wardrobe", Replace(base, "dog E\nend\n", "dog E in W\nend\nfurniture\nW wardrobe height 2\nend\n"),
       false},
      {"crouching behind a counter",
       Replace(Replace(base, "#.....k.b...#\n#...........#", "#.....k.b...#\n#......KK...#"), "end\nspots",
               "end\nfurniture\nK counter height 1.2\nend\nspots"),
       false},
  };
  for (auto& c : cases) {
    auto r = house::Compile(c.text, "Map3.txt", 3);
    // A warning must leave the house valid, so this holds for the warned case as well.
    ASSERT_TRUE(r.ok) << c.what << ": " << (r.errors.empty() ? "" : r.errors[0].ToString());
    if (!c.warned) {
      EXPECT_TRUE(r.warnings.empty()) << c.what << "\n" << Warnings(r);
      continue;
    }
    // Exactly one, so neither `a` nor the kid marker may add a warning.
    ASSERT_EQ(r.warnings.size(), 1u) << c.what << "\n" << Warnings(r);
    EXPECT_EQ(r.warnings[0].ToString(),
              "Map3.txt:6:9: spot 'b' can be seen from the start: a kid hiding there is found without looking");
  }
}

}  // namespace
