// Staircases and elevators moving the seeker by real taps through its ray, in game time.
#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "game/world/elevator.hpp"
#include "game/world/stairs.hpp"
#include "world_fixture.hpp"

namespace world_test {
namespace {

engine::Vec3 SeekerAt(TapWorld& w) {
  return w.seeker()->transform()->position();
}

float Yaw(TapWorld& w) {
  float y = w.seeker()->transform()->eulerAngles().y;
  while (y < 0) y += 360;
  while (y >= 360) y -= 360;
  return y;
}

// A staircase climbing east from x 2: stops every 0.5 along x and 0.5 up. The first and last stops
// carry tap volumes at eye height over the stairs (and, for the test, a middle one too).
struct Staircase {
  game::Stairs* stairs = nullptr;
  std::vector<engine::GameObject*> steps;
};

// The seeker's eyes are covered for the first 3 s of play; its controls come back at their end.
void WaitForEyes(TapWorld& w) {
  w.RunFor(game::Character::TIME_TO_HIDE + 0.1f);
  ASSERT_TRUE(w.player()->IsControllable);
}

Staircase MakeStairs(TapWorld& w, int n, bool middleCollider = false) {
  WaitForEyes(w);
  Staircase s;
  engine::GameObject* root = w.engine().CreateObject("Stairs");
  root->SetActive(false);
  s.stairs = root->AddComponent<game::Stairs>();
  for (int i = 0; i < n; ++i) {
    engine::GameObject* st = w.engine().CreateObject("Step" + std::to_string(i), root->transform());
    st->transform()->SetPosition({2.0f + 0.5f * static_cast<float>(i), 0.5f * static_cast<float>(i), kZ});
    st->transform()->SetEulerAngles({0, 90, 0});
    const bool last = i == n - 1 && n > 1;
    if (i == 0 || last || (middleCollider && i == 1)) {
      auto* box = st->AddComponent<engine::BoxCollider>();
      box->SetCenter({0, 1.4f, last ? -0.5f : 0.5f});
      box->SetSize({0.8f, 1.4f, 0.3f});
      box->SetIsTrigger(true);
    }
    s.steps.push_back(st);
    s.stairs->_steps.emplace_back(st->transform());
  }
  root->SetActive(true);
  w.Step();
  return s;
}

TEST(StairsTap, AClimbOfNStepsTakesHalfASecondThenASecondEachWithASoundEach) {
  TapWorld w;
  Staircase s = MakeStairs(w, 4);
  w.TapCentre();
  const double t0 = w.Now();
  EXPECT_TRUE(s.stairs->isClimbing());
  EXPECT_FALSE(w.player()->IsControllable);
  EXPECT_EQ(w.Plays("Stairs"), 0) << "no sound on the way to the first step";

  // 0.5 s to the first step, then one step a second, the controls locked all along.
  bool unlocked = false;
  while (w.Now() < t0 + 3.45) {
    w.Step();
    unlocked = unlocked || w.player()->IsControllable;
    if (std::abs(w.Now() - (t0 + 0.52)) < 0.011) {
      EXPECT_NEAR(SeekerAt(w).x, 2.0f, 0.06f) << "at the first step after 0.5 s";
      EXPECT_EQ(w.Plays("Stairs"), 1) << "the first step's sound as the climb starts";
    }
    if (std::abs(w.Now() - (t0 + 1.52)) < 0.011) {
      EXPECT_NEAR(SeekerAt(w).y, 0.5f, 0.06f);
    }
  }
  EXPECT_FALSE(unlocked) << "the climb never hands the controls back midway";
  w.RunUntil(t0 + 3.56);
  EXPECT_TRUE(w.player()->IsControllable) << "free on the last stop, 0.5 + 3 x 1.0 s after the tap";
  EXPECT_FALSE(s.stairs->isClimbing());
  EXPECT_EQ(w.Plays("Stairs"), 3) << "n - 1 step sounds";
  EXPECT_EQ(s.stairs->_currentStep, 4);
  EXPECT_NEAR(SeekerAt(w).x, 3.5f, 0.06f);
  EXPECT_NEAR(SeekerAt(w).y, 1.5f, 0.08f);
  EXPECT_NEAR(Yaw(w), 90, 1) << "facing up the stairs";
  const engine::AudioPlayRecord& rec = w.audio->plays().back();
  EXPECT_NEAR(rec.volume, 0.5f, 1e-4);

  // Down again from the top: turned about, stop by stop to the bottom.
  w.PlaceSeeker({3.5f, 1.5f, kZ}, 270);
  w.Step();
  w.TapCentre();
  const double t1 = w.Now();
  EXPECT_EQ(s.stairs->_currentStep, 3);
  w.RunUntil(t1 + 0.6);
  EXPECT_NEAR(Yaw(w), 270, 1) << "the top step's facing turned by 180 degrees";
  w.RunUntil(t1 + 3.56);
  EXPECT_TRUE(w.player()->IsControllable);
  EXPECT_NEAR(SeekerAt(w).x, 2.0f, 0.06f);
  EXPECT_NEAR(Yaw(w), 270, 1) << "facing down the stairs";
  EXPECT_EQ(s.stairs->_currentStep, -1);
  EXPECT_EQ(w.Plays("Stairs"), 6);
}

TEST(StairsTap, AMiddleStepIgnoresTapsAndAOneStepStaircaseIsOneClimb) {
  {
    TapWorld w;
    // Only the middle stop stands in the ray.
    Staircase s = MakeStairs(w, 3, true);
    s.steps[0]->GetComponent<engine::Collider>()->SetEnabled(false);
    w.Step();
    const engine::Vec3 before = SeekerAt(w);
    w.TapCentre();
    EXPECT_FALSE(s.stairs->isClimbing());
    EXPECT_TRUE(w.player()->IsControllable);
    w.RunFor(1.0f);
    EXPECT_NEAR(SeekerAt(w).x, before.x, 0.02f);
    EXPECT_EQ(w.Plays("Stairs"), 0);
  }
  {
    TapWorld w;
    Staircase s = MakeStairs(w, 1);
    w.TapCentre();
    const double t0 = w.Now();
    w.RunUntil(t0 + 0.56);
    EXPECT_TRUE(w.player()->IsControllable) << "one move of 0.5 s";
    EXPECT_FALSE(s.stairs->isClimbing());
    EXPECT_NEAR(Yaw(w), 90, 1) << "the first step's facing, not turned about for a descent as well";
    EXPECT_EQ(w.Plays("Stairs"), 0);
    EXPECT_NEAR(SeekerAt(w).x, 2.0f, 0.06f);
  }
}

// An elevator at x 3 between the room's floor and a floor 3 up: each station has its point inside
// the cabin (facing out, west), two left and two right leaves across the view at x 2.5 sliding
// along z, and a call canvas.
struct Pair {
  game::Elevator* lower = nullptr;
  game::Elevator* upper = nullptr;
  engine::GameObject* cabin = nullptr;
};

game::Elevator* MakeStation(TapWorld& w, const std::string& name, float y, engine::GameObject* cabin, bool here) {
  engine::GameObject* st = w.engine().CreateObject(name);
  st->SetActive(false);
  st->transform()->SetPosition({3.0f, y, kZ});
  auto* e = st->AddComponent<game::Elevator>();
  engine::GameObject* pos = w.engine().CreateObject("PosInt", st->transform());
  pos->transform()->SetLocalEulerAngles({0, 270, 0});
  e->posInt = pos->transform();
  engine::GameObject* leaves = w.engine().CreateObject("Leaves", st->transform());
  leaves->transform()->SetLocalPosition({-0.5f, 0, 0});
  leaves->transform()->SetLocalEulerAngles({0, 90, 0});
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* leaf = w.engine().CreateObject("Leaf" + std::to_string(i), leaves->transform());
    const bool left = i < 2;
    leaf->transform()->SetLocalPosition({left ? -0.25f : 0.25f, 1.0f, i % 2 ? 0.03f : -0.03f});
    leaf->transform()->SetLocalScale({0.5f, 2, 0.03f});
    leaf->AddComponent<engine::BoxCollider>();
    TapWorld::Body(leaf, true, false);
    (left ? e->doorLeft : e->doorRight).emplace_back(leaf);
  }
  e->canvas = w.Hint(st);
  e->elevator = cabin;
  e->haveElevator = here;
  return e;
}

Pair MakePair(TapWorld& w, bool cabinBelow) {
  WaitForEyes(w);
  Pair p;
  p.cabin = w.engine().CreateObject("Cabin");
  p.cabin->transform()->SetPosition({3.0f, cabinBelow ? 0.0f : 3.0f, kZ});
  TapWorld::Body(p.cabin, true, false);
  p.lower = MakeStation(w, "Lower", 0, p.cabin, cabinBelow);
  p.upper = MakeStation(w, "Upper", 3, p.cabin, !cabinBelow);
  p.lower->seconElevator = p.upper;
  p.upper->seconElevator = p.lower;
  // The upper floor, clear of the shaft.
  engine::GameObject* floor = w.engine().CreateObject("UpperFloor");
  floor->transform()->SetPosition({1.4f, 2.9f, kZ});
  floor->transform()->SetLocalScale({2.0f, 0.2f, 1.8f});
  floor->AddComponent<engine::BoxCollider>();
  p.lower->gameObject()->SetActive(true);
  p.upper->gameObject()->SetActive(true);
  w.Step();
  return p;
}

float LeafX(game::Elevator* e, bool left) {
  return (left ? e->doorLeft : e->doorRight)[0]->transform()->localPosition().x;
}

/// Rides from the station the seeker faces; checks the timing on the way. Returns the tap time.
double Ride(TapWorld& w, game::Elevator* from, game::Elevator* to, engine::GameObject* cabin, float fromY, float toY) {
  const engine::Vec3 start = SeekerAt(w);
  w.TapCentre();
  const double t0 = w.Now();
  EXPECT_TRUE(from->isRiding());
  EXPECT_FALSE(from->haveElevator);
  EXPECT_FALSE(from->canvas->enabled()) << "the call display goes with the cabin";
  EXPECT_TRUE(w.seeker()->body()->isKinematic());
  EXPECT_FALSE(w.seeker()->body()->useGravity());
  bool unlocked = false, parented = false, secondTapDone = false;
  while (w.Now() < t0 + 3.98) {
    w.Step();
    unlocked = unlocked || w.player()->IsControllable;
    const double t = w.Now() - t0;
    if (std::abs(t - 1.02) < 0.011) {
      EXPECT_NEAR(LeafX(from, true), -2.25f, 0.02f) << "left leaves slid 2 left in 1 s";
      EXPECT_NEAR(LeafX(from, false), 2.25f, 0.02f);
    }
    if (t > 2.1 && t < 3.4) {
      parented = parented || w.seeker()->transform()->parent() == cabin->transform();
      if (!secondTapDone) {
        // A second tap on the station during its own ride does nothing.
        from->OnClick(NoHit());
        secondTapDone = true;
      }
    }
    if (std::abs(t - 3.04) < 0.011) {
      EXPECT_NEAR(LeafX(from, true), -0.25f, 0.02f) << "closed behind the seeker 1 s after it is in";
    }
  }
  EXPECT_TRUE(parented) << "the seeker rides under the cabin";
  EXPECT_FALSE(unlocked) << "the controls stay locked from the tap to the end of the walk-out";
  EXPECT_NEAR(cabin->transform()->position().y, toY, 0.01f);
  EXPECT_EQ(w.seeker()->transform()->parent(), nullptr) << "back where it hung before: a root";
  EXPECT_EQ(w.seeker()->gameObject()->scene(), w.game()->gameObject()->scene()) << "of its own scene";
  w.RunUntil(t0 + 4.03);
  EXPECT_TRUE(w.player()->IsControllable);
  EXPECT_FALSE(w.seeker()->body()->isKinematic());
  EXPECT_TRUE(w.seeker()->body()->useGravity());
  EXPECT_TRUE(to->haveElevator);
  EXPECT_TRUE(to->canvas->enabled());
  EXPECT_FALSE(from->isRiding());
  EXPECT_NEAR(SeekerAt(w).x, start.x, 0.02f) << "out where it stepped in";
  EXPECT_NEAR(SeekerAt(w).z, start.z, 0.02f);
  EXPECT_NEAR(SeekerAt(w).y, toY, 0.05f);
  (void)fromY;
  w.RunUntil(t0 + 5.05);
  EXPECT_NEAR(LeafX(to, true), -0.25f, 0.02f) << "the arrival's leaves shut 1 s after the walk-out";
  return t0;
}

TEST(ElevatorTap, RidesDownAndBackUpWithTheSameCabinControlsLockedThroughout) {
  TapWorld w;
  Pair p = MakePair(w, false);
  w.seeker()->SetGravity(true);
  EXPECT_FALSE(p.lower->canvas->enabled()) << "no call display where the cabin is not";
  EXPECT_TRUE(p.upper->canvas->enabled());

  // Below, the station without the cabin ignores taps.
  w.TapCentre();
  EXPECT_FALSE(p.lower->isRiding());
  EXPECT_TRUE(w.player()->IsControllable);

  w.PlaceSeeker({1.5f, 3.0f, kZ}, 90);
  w.RunFor(0.3f);
  Ride(w, p.upper, p.lower, p.cabin, 3, 0);
  EXPECT_FALSE(p.upper->haveElevator);
  EXPECT_FALSE(p.upper->canvas->enabled());

  // The cabin came down with the seeker: the lower station now takes it back up.
  w.PlaceSeeker({1.5f, 0.0f, kZ}, 90);
  w.Step();
  Ride(w, p.lower, p.upper, p.cabin, 0, 3);
  EXPECT_TRUE(p.upper->haveElevator);
  EXPECT_FALSE(p.lower->haveElevator);
}

}  // namespace
}  // namespace world_test
