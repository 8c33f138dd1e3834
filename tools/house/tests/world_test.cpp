// Doors, furniture over spots and props in the plans: what they become and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "house.hpp"
#include "plan_cases.hpp"

namespace {

using house_test::BadCase;
using house_test::Replace;

// Two rooms joined by a hinged door and by the open south row; a wardrobe over spot b.
const char* kDoors = R"(house 3
runDirection Right
kidsFacing S
plan
############
#a...#....b#
#....1.....#
#....#.....#
#.kk.....<.#
############
end
doors
1 hinge N swing E
end
spots
a Crouch facing S dog E
b StandUp facing W dog S in W
end
furniture
W wardrobe
end
)";

using house_test::ComponentOf;
using house_test::Find;

// Compiles the plan once and follows its ids through the scene. The NavGraph must refer to the
// very door and wardrobe objects that were built, so a part that is built but wired to nothing
// also fails here.
TEST(HouseWorld, HingedDoorsCoversAndTheWalkingGraph) {
  auto r = house::Compile(kDoors, "Map3.txt", 3);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  const auto& root = r.scene["objects"][0];
  const auto* door = Find(root, "Door1_0");
  ASSERT_TRUE(door);
  // The doorway at row 2, column 5 of a 6-row plan: centre (5, 3); hung on its north jamb.
  EXPECT_NEAR((*door)["position"][0].get<double>(), 5, 1e-3);
  // z grows northwards, so row 2 of 6 gives 5 - 2 = 3, and the N hinge adds 0.48 towards the north
  // jamb. The door's origin is its hinge line, which lets it open by rotation alone.
  EXPECT_NEAR((*door)["position"][2].get<double>(), 3.48, 1e-3);
  EXPECT_NEAR((*door)["rotation"][1].get<double>(), 90, 1e-3) << "the leaf runs south across the doorway";
  const auto* d = ComponentOf(*door, "Door");
  ASSERT_TRUE(d);
  // At yaw 0 the leaf lies along +x, east, and at 90 it lies along -z, south. Swinging E from a
  // north hinge therefore goes from 90 down to 0.
  EXPECT_NEAR(d->at("fields")["endRot"][1].get<double>(), 0, 1e-3) << "opened, it points east, the swing side";
  EXPECT_EQ(d->at("fields")["isEnabled"], true);
  EXPECT_TRUE(ComponentOf(*door, "BoxCollider")) << "the door's own collider";
  const auto* hint = Find(*door, "Hint");
  ASSERT_TRUE(hint);
  EXPECT_EQ(ComponentOf(*hint, "Canvas")->at("fields")["renderMode"], "WorldSpace");

  const auto* nav = ComponentOf(root, "NavGraph");
  ASSERT_TRUE(nav);
  const auto& f = nav->at("fields");
  // doorNodes and doors match by index: entry 0 of one is the node in the doorway of entry 0 of
  // the other. The value in doorNodes is itself an index into nodes.
  ASSERT_EQ(f["doorNodes"].size(), 1u);
  EXPECT_EQ(f["doors"][0]["ref"], (*door)["id"]);
  const int doorNode = f["doorNodes"][0];
  EXPECT_NEAR(f["nodes"][doorNode][0].get<double>(), 5, 1e-3);
  // links is a flat list of index pairs: entries 0 and 1 make one link, 2 and 3 the next. Testing
  // i + 1 against the size, not i against size - 1, keeps an empty list from wrapping round.
  for (size_t i = 0; i + 1 < f["links"].size(); i += 2) {
    const int a = f["links"][i], b = f["links"][i + 1];
    if (a != doorNode && b != doorNode) continue;
    // Sharing x or z within the tolerance means the link runs straight along one axis. Only links
    // that touch the door node are held to this.
    EXPECT_TRUE(std::abs(f["nodes"][a][0].get<double>() - f["nodes"][b][0].get<double>()) < 1e-3 ||
                std::abs(f["nodes"][a][2].get<double>() - f["nodes"][b][2].get<double>()) < 1e-3)
        << "no diagonal through a doorway";
  }

  const auto* wardrobe = Find(root, "wardrobe_b0");
  ASSERT_TRUE(wardrobe);
  const auto* furniture = ComponentOf(*wardrobe, "Furniture");
  ASSERT_TRUE(furniture);
  // A reference holds the id of its target, so these compare ids with the parts found inside this
  // same wardrobe.
  EXPECT_EQ(furniture->at("fields")["leftDoor"]["ref"], (*Find(*wardrobe, "LeftDoor"))["id"]);
  EXPECT_EQ(furniture->at("fields")["rightDoor"]["ref"], (*Find(*wardrobe, "RightDoor"))["id"]);
  EXPECT_EQ(furniture->at("fields")["icon"]["ref"], (*Find(*wardrobe, "Icon"))["id"]);
  EXPECT_NEAR((*wardrobe)["rotation"][1].get<double>(), 270, 1e-3) << "it faces the way its kid looks";
  // covers and coveredSpots are also matched by index, here the wardrobe with the spot it hides.
  ASSERT_EQ(f["covers"].size(), 1u);
  EXPECT_EQ(f["covers"][0]["ref"], (*wardrobe)["id"]);
  EXPECT_EQ(f["coveredSpots"][0]["ref"], (*Find(root, "Spot1_b"))["id"]);
}

// Adding locked to the legend line is the only change. The open south row still joins the two
// rooms, so the plan compiles with the doorway closed to walkers.
TEST(HouseWorld, LockedDoorsAreWallsToTheWalk) {
  auto r = house::Compile(Replace(kDoors, "1 hinge N swing E", "1 hinge N swing E locked"), "Map3.txt", 3);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  const auto& root = r.scene["objects"][0];
  EXPECT_EQ(ComponentOf(*Find(root, "Door1_0"), "Door")->at("fields")["isEnabled"], false);
  // With no door to walk through, the field is left out altogether and is not written as an empty
  // list.
  EXPECT_FALSE(ComponentOf(root, "NavGraph")->at("fields").contains("doorNodes")) << "no node in a locked doorway";
}

// Swaps only the kind behind the letter W, so spot b and its legend line stay the same and the
// cover's name changes with the kind, as in fridge_b0.
TEST(HouseWorld, EachPropKindBuildsItsTapTarget) {
  struct Case {
    const char* kind;
    const char* component;
  };
  for (Case c : {Case{"cupboard", "Furniture"}, Case{"fridge", "Demontable"}, Case{"panel", "Demontable"},
                 Case{"crate", "Shootable"}, Case{"curtain", "Animated"}}) {
    // Names the kind in a failure message, as the cases share the same assertions. A failed ASSERT
    // ends the whole test, so the kinds after it are not tried.
    SCOPED_TRACE(c.kind);
    auto r = house::Compile(Replace(kDoors, "W wardrobe", std::string("W ") + c.kind), "Map3.txt", 3);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
    const auto* cover = Find(r.scene["objects"][0], std::string(c.kind) + "_b0");
    ASSERT_TRUE(cover);
    const auto* comp = ComponentOf(*cover, c.component);
    ASSERT_TRUE(comp);
    if (std::string(c.component) == "Demontable") {
      const auto& f = comp->at("fields");
      // The three lists describe the same screws by index, so their lengths must agree.
      EXPECT_EQ(f["screws"].size(), f["swrewEndPos"].size());
      EXPECT_EQ(f["screws"].size(), f["speed"].size());
      EXPECT_EQ(f.contains("frigo"), std::string(c.kind) == "fridge") << "only the fridge has a door to swing";
    }
  }
}

TEST(HouseWorld, BrokenPlansGiveFileLineColumn) {
  // A std::string, so that the byte-order mark literal can be joined to it with +.
  const std::string g = kDoors;
  // The edited plan rows keep their 12 characters, so a case breaks one rule and not the plan's
  // shape as well. Where a case draws a new letter for furniture, it also adds that letter to the
  // legend, or the unknown letter would be a second mistake.
  const std::vector<BadCase> cases = {
      {"door with nothing to hang in", Replace(g, "#....#.....#", "#..........#"), 7, 6, "no wall to hang in"},
      {"door swinging into furniture",
       Replace(Replace(g, "#....1.....#", "#....1T....#"), "W wardrobe", "W wardrobe\nT table"), 7, 6,
       "swings into a wall or furniture east"},
      {"hinge along the swing", Replace(g, "1 hinge N swing E", "1 hinge N swing S"), 7, 6, "at right angles"},
      {"door without its legend line", Replace(g, "1 hinge N swing E\n", ""), 7, 6, "not in the doors legend"},
      {"covered spot out of reach", Replace(g, "b StandUp facing W dog S in W", "b StandUp facing N dog S in W"), 6, 11,
       "can never reach to tap"},
      {"unknown cover", Replace(g, "dog S in W", "dog S in Q"), 17, 29, "'Q' is not in the furniture legend"},
      {"a table over a spot", Replace(g, "W wardrobe", "W table"), 17, 29, "cannot stand over a spot"},
      {"prop drawn in the plan",
       Replace(Replace(g, "#.kk.....<.#", "#.kk...X.<.#"), "W wardrobe", "W wardrobe\nX crate"), 9, 8,
       "stands over a hiding spot"},
      {"no kid markers", Replace(g, "#.kk.....<.#", "#........<.#"), 1, 1, "no kid markers"},
      {"lying head in the wall", Replace(g, "a Crouch facing S", "a LengthenBack facing S"), 6, 2,
       "head in the wall north"},
      {"a tab in the plan", Replace(g, "#....#.....#", "#....#.\t...#"), 8, 8, "a tab in the plan"},
      {"a byte-order mark", "\xEF\xBB\xBF" + g, 1, 1, "byte-order mark"},
      {"no start: a whole-file error with a line", Replace(g, "<", "."), 1, 1, "no start position"},
  };
  house_test::ExpectErrorsAt(cases);
}

// The replaced text includes the last plan rows because the word end also closes the other blocks,
// and only the plan's must go.
TEST(HouseWorld, AMissingEndIsReportedOnceAndTheLaterChecksStillRun) {
  // The plan's end is gone and spot x is not in the legend: both are reported, the end once.
  std::string text = Replace(Replace(kDoors, "#.kk.....<.#\n############\nend\n", "#.kk.....<.#\n############\n"),
                             "#a...#....b#", "#a...#..x.b#");
  auto r = house::Compile(text, "Map3.txt", 3);
  EXPECT_FALSE(r.ok);
  int unclosed = 0;
  bool spot = false;
  std::string all;
  for (auto& d : r.errors) {
    all += d.ToString() + "\n";
    // Adds 1 for a matching message and 0 otherwise, so a repeated report shows up as 2.
    unclosed += d.message.find("not closed") != std::string::npos;
    spot = spot || d.message.find("'x' is not in the spots legend") != std::string::npos;
    // Even errors raised after the broken block must carry a real position, counted from 1.
    EXPECT_GE(d.line, 1) << d.ToString();
    EXPECT_GE(d.column, 1) << d.ToString();
  }
  EXPECT_EQ(unclosed, 1) << all;
  EXPECT_TRUE(spot) << "the plan's own checks ran after the reading error\n" << all;
}

}  // namespace
