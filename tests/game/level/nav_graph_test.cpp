// The walking graph across storeys: stairs and elevators as steps of a path, the elevator only from
// the station its cabin stands at, and the nearest node on the seeker's own floor.
#include "game/level/nav_graph.hpp"

#include <gtest/gtest.h>

#include "level_world.hpp"

namespace level_test {
namespace {

// Two floors 3 apart, three nodes each along x; a staircase joins node 0 and node 3 (stacked at x 0),
// an elevator node 2 and node 5 (at x 2).
struct TwoFloors {
  World w;
  game::NavGraph* nav = nullptr;
  engine::GameObject* stairs = nullptr;
  engine::GameObject* lower = nullptr;
  engine::GameObject* upper = nullptr;
  TwoFloors() {
    engine::GameObject* root = w.engine().CreateObject("Nav");
    nav = root->AddComponent<game::NavGraph>();
    for (float y : {0.0f, 3.0f})
      for (float x : {0.0f, 1.0f, 2.0f}) nav->nodes.push_back({x, y, 0});
    nav->links = {0, 1, 1, 2, 3, 4, 4, 5};
    stairs = w.engine().CreateObject("Stairs0");
    lower = w.engine().CreateObject("Lower");
    upper = w.engine().CreateObject("Upper");
    nav->stairNodes = {0, 3};
    nav->stairs = {engine::Ref<engine::GameObject>(stairs)};
    nav->elevatorNodes = {2, 5};
    nav->elevators = {engine::Ref<engine::GameObject>(lower), engine::Ref<engine::GameObject>(upper)};
  }
};

TEST(NavGraphStoreys, PathsClimbByStairsOrRideWhereAllowed) {
  TwoFloors f;
  EXPECT_EQ(f.nav->Path(1, 4), (std::vector<int>{1, 0, 3, 4}));
  EXPECT_EQ(f.nav->Path(2, 5), (std::vector<int>{2, 5})) << "the ride beats the walk round by the stairs";
  const auto noRideUp = [&](int from, int, const game::NavGraph::Action& a) {
    return a.kind != game::NavGraph::Action::Kind::Elevator || a.object != f.lower;
  };
  EXPECT_EQ(f.nav->Path(2, 5, noRideUp), (std::vector<int>{2, 1, 0, 3, 4, 5})) << "the cabin is not below";
  EXPECT_EQ(f.nav->Path(5, 2, noRideUp), (std::vector<int>{5, 2})) << "riding down is still allowed";
  const auto nothing = [](int, int, const game::NavGraph::Action&) { return false; };
  EXPECT_TRUE(f.nav->Path(1, 4, nothing).empty()) << "no way between the floors";

  const auto up = f.nav->ActionBetween(2, 5);
  EXPECT_EQ(up.kind, game::NavGraph::Action::Kind::Elevator);
  EXPECT_EQ(up.object, f.lower);
  EXPECT_EQ(up.other, f.upper);
  const auto down = f.nav->ActionBetween(5, 2);
  EXPECT_EQ(down.object, f.upper);
  EXPECT_EQ(f.nav->ActionBetween(3, 0).kind, game::NavGraph::Action::Kind::Stairs);
  EXPECT_EQ(f.nav->ActionBetween(3, 0).object, f.stairs);
  EXPECT_EQ(f.nav->ActionBetween(0, 1).kind, game::NavGraph::Action::Kind::None);
}

TEST(NavGraphStoreys, NearestStaysOnTheSeekersFloor) {
  TwoFloors f;
  EXPECT_EQ(f.nav->Nearest({1.4f, 3.0f, 0.2f}), 4);
  EXPECT_EQ(f.nav->Nearest({1.4f, 0.05f, 0.2f}), 1);
  // Standing upstairs right over a ground-floor node is still upstairs.
  EXPECT_EQ(f.nav->Nearest({0.0f, 2.9f, 0.0f}), 3);
}

}  // namespace
}  // namespace level_test
