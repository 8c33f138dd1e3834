/*
 * Follows kids through a round: the sideways run, hiding in a spot, taunting, and being found.
 * Tests load a fixture house, switch the game to Playing and step fixed frames, reading positions,
 * flags and animator parameters in between. Taps are made by calling OnClick directly with a
 * made-up hit, so no finger or ray is involved. The order matters: a tap counts only once the kid
 * is hidden.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "level_world.hpp"

namespace level_test {
namespace {

using game::Game;
using game::Kid;

// Stands in for a ray hit: only the point is filled in, at the kid's own position.
engine::RaycastHit HitOn(Kid* k) {
  engine::RaycastHit h;
  h.point = k->transform()->position();
  return h;
}

TEST(Kid, RunsThreeUnitsAlongItsOwnRightAxisThenHidesInItsSpot) {
  const struct {
    const char* map;
    float sign;                                       // along the kid's right axis
  } cases[] = {{"Maps/Map0", -1}, {"Maps/Map1", 1}};  // Right, Left
  for (auto& c : cases) {
    World w;
    game::Map* map = w.LoadMap(c.map);
    ASSERT_TRUE(map);
    Kid* kid = map->kidsInMap[0].get();
    const engine::Vec3 start = kid->transform()->position();
    const engine::Vec3 right = kid->transform()->right();
    w.Play();
    // Play has already stepped one frame, so one is left out here to land on 1.5 s, halfway
    // through the run.
    w.RunFor(1.5f - kDt);
    const engine::Vec3 moved = kid->transform()->position() - start;
    EXPECT_NEAR(glm::dot(moved, right), c.sign * 1.5f, 0.05f) << c.map << ": linear, 3 units in 3 s";
    // Takes away the part of the move along the right axis; what is left is drift forward or up,
    // which should be nothing.
    EXPECT_NEAR(glm::length(moved - right * glm::dot(moved, right)), 0, 1e-3f) << "straight sideways";
    EXPECT_FALSE(kid->isHidden());
    kid->OnClick(HitOn(kid));  // a tap while running does nothing
    EXPECT_FALSE(kid->isHidden());
    // Brings the total to 3.1 s, just past the end of the run.
    w.RunFor(1.6f);
    ASSERT_TRUE(kid->isHidden()) << c.map;
    game::Spot* spot = kid->SpotKid();
    ASSERT_TRUE(spot);
    EXPECT_NEAR(glm::distance(kid->transform()->position(), spot->transform()->position()), 0, 1e-4f);
    EXPECT_EQ(spot->transform()->parent(), w.game()->trash.get()) << "the used spot is set aside";
    EXPECT_TRUE(spot->gameObject()->activeSelf());
  }
}

TEST(Kid, StopsItsRunShortOfAWallInsteadOfPassingThrough) {
  // A wall across the run 1.2 units out, and one beside it that the run never meets.
  const struct {
    float wallAt;  // along the run; 0: no wall
    // The kid halts 0.3 short of the wall: 1.2 - 0.3 = 0.9. A wall at 0.2 is already closer than
    // that, so the kid does not run at all.
    float expect;  // run length
  } cases[] = {{1.2f, 0.9f}, {0.2f, 0.0f}, {0, 3.0f}};
  for (auto& c : cases) {
    World w;
    game::Map* map = w.LoadMap("Maps/Map0");
    ASSERT_TRUE(map);
    Kid* kid = map->kidsInMap[0].get();
    const engine::Vec3 start = kid->transform()->position();
    const engine::Vec3 run = -kid->transform()->right();  // Map0's first kid runs to its right
    if (c.wallAt > 0) {
      engine::GameObject* wall = w.engine().CreateObject("Wall");
      // The wall is 0.1 thick and 2.4 high and is placed by its centre, so half of each is added:
      // its near face lies at wallAt and its foot at the kid's height.
      wall->transform()->SetPosition(start + run * (c.wallAt + 0.05f) + engine::Vec3(0, 1.2f, 0));
      wall->transform()->SetRotation(kid->transform()->rotation());
      wall->transform()->SetLocalScale({0.1f, 2.4f, 3});
      wall->AddComponent<engine::BoxCollider>();
    }
    w.Play();
    w.RunFor(game::Character::TIME_TO_HIDE - 0.1f);
    const float moved = glm::dot(kid->transform()->position() - start, run);
    // Measured 0.1 s before the end, so the expected length is scaled down. A shortened run still
    // takes the whole time: with 3 s to hide, 0.9 becomes 0.87. The tolerance covers the extra
    // frame stepped by Play.
    EXPECT_NEAR(moved, c.expect * (game::Character::TIME_TO_HIDE - 0.1f) / game::Character::TIME_TO_HIDE, 0.08f)
        << "wall at " << c.wallAt;
    if (c.wallAt > 0) {
      EXPECT_LT(moved, c.wallAt) << "never on the far side of the wall";
    }
  }
}

TEST(KidAnimation, ExpressionPoseAndItsResetFollowTheStateMachine) {
  std::set<int> expressions;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    WorldOptions o;
    o.seed = seed;
    World w(o);
    game::Map* map = w.LoadMap("Maps/Map0");
    ASSERT_TRUE(map);
    w.Step();
    for (auto& k : map->kidsInMap) {
      engine::Animator* a = k->gameObject()->GetComponent<engine::Animator>();
      ASSERT_TRUE(a);
      const int clips = a->GetCurrentClipCount(0);
      EXPECT_EQ(clips, 1) << "the idle state plays one clip";
      const int e = a->GetInteger("Expression");
      EXPECT_GE(e, 0);
      EXPECT_LE(e, clips) << "never above the clips the first layer plays";
      expressions.insert(e);
    }
    // The expression varies by seed, but the pose and its reset do not, so the longer part runs
    // for one seed only.
    if (seed == 1) {
      w.PlayAndWaitHidden();
      Kid* kid = map->kidsInMap[0].get();
      engine::Animator* a = kid->gameObject()->GetComponent<engine::Animator>();
      EXPECT_EQ(a->GetInteger("Hide"), static_cast<int>(kid->SpotKid()->hide)) << "the spot's pose";
      w.Step(2);
      // The hiding states start at index 2 of the layer, in pose order: Hide 1 is states[3].
      EXPECT_TRUE(a->IsInState(a->runtimeController()->layers[0].states[2 + a->GetInteger("Hide")].name));
      kid->OnClick(HitOn(kid));
      w.Step(2);
      EXPECT_TRUE(a->IsInState("Found"));
      EXPECT_EQ(a->GetInteger("Hide"), -1) << "leaving the pose resets it (ResetAnimationParam)";
    }
  }
  // Eight seeds have to bring up both values, so a face stuck on 0 or 1 fails even though it
  // passes the range checks above.
  EXPECT_EQ(expressions, (std::set<int>{0, 1})) << "both faces come up";
}

TEST(Kid, TauntsComeEverSoonerDownToEveryTwentyToFortySeconds) {
  World w;
  game::Map* map = w.LoadMap("Maps/Map0");
  ASSERT_TRUE(map);
  Kid* kid = map->kidsInMap[0].get();
  w.Play();
  // Each taunt lowers the interval centre by 20 while it is at least 40; watch it drop.
  const float coarse = 0.1f;
  float t = 0, last = 0;
  float centre = kid->currentTime;
  std::vector<float> gaps;
  // The time limit ends the loop if taunts stop coming. The slowest allowed gaps add up to 100 +
  // 80 + 60 = 240 s, well inside 300.
  while (t < 300 && gaps.size() < 3) {
    w.engine().Frame(coarse);
    t += coarse;
    // A change of currentTime serves as the sign that a taunt has happened.
    if (kid->currentTime != centre) {
      gaps.push_back(t - last);
      last = t;
      centre = kid->currentTime;
    }
  }
  ASSERT_EQ(gaps.size(), 3u);
  // The centre goes 90, 70, 50 and each gap lies within 10 of it, so the first is 80 to 100 s. The
  // bounds are widened by one coarse frame, because a change is noticed only at the end of a
  // frame.
  EXPECT_GE(gaps[0], 80 - coarse);
  EXPECT_LE(gaps[0], 100 + coarse);
  EXPECT_GE(gaps[1], 60 - coarse);
  EXPECT_LE(gaps[1], 80 + coarse);
  EXPECT_GE(gaps[2], 40 - coarse);
  EXPECT_LE(gaps[2], 60 + coarse);
  EXPECT_FLOAT_EQ(kid->currentTime, 30) << "stays below _max from the third taunt on";
}

TEST(Kid, FoundKidFreesItsSpotAtOnceAndVanishesInAPuffTwoSecondsLater) {
  World w;
  game::Map* map = w.LoadMap("Maps/Map0");
  ASSERT_TRUE(map);
  w.PlayAndWaitHidden();
  // A Ref rather than a plain pointer, because it turns false once the kid is destroyed, which the
  // checks below rely on.
  engine::Ref<Kid> kid = map->kidsInMap[0];
  game::Spot* spot = kid->SpotKid();
  ASSERT_TRUE(kid->isHidden() && spot->occupied);
  const int trashBefore = w.game()->trash->childCount();
  kid->OnClick(HitOn(kid.get()));
  EXPECT_FALSE(kid->isHidden());
  EXPECT_FALSE(spot->occupied) << "free at the moment of the tap";
  kid->OnClick(HitOn(kid.get()));  // a second tap changes nothing
  w.RunFor(1.9f);
  EXPECT_TRUE(kid) << "still there before 2 s";
  w.RunFor(0.2f);
  EXPECT_FALSE(kid) << "removed 2 s after the tap";
  // Map0 starts with three kids, so two are left.
  EXPECT_EQ(map->kids->childCount(), 2);
  EXPECT_EQ(w.game()->trash->childCount(), trashBefore + 1) << "the puff is set under the trash";
  w.RunFor(1);
  EXPECT_EQ(w.game()->trash->childCount(), trashBefore) << "the puff removes itself";
}

}  // namespace
}  // namespace level_test
