/*
 * Steps a physics scene and checks how rigid bodies fall, collide, carry each other and answer to
 * forces and changed settings. A test builds its objects with the fixture's helpers, runs Step in
 * fixed steps of 0.02 s, and reads poses and velocities back from the components. Several let
 * things settle first, so that the landing doesn't mix with what is measured. Kinematic bodies are
 * driven through their transforms, dynamic ones by velocity and force, and rays tell which body a
 * collider belongs to.
 */
#include <cmath>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::RigidbodyConstraints;

using Bodies = PhysicsScene;

TEST_F(Bodies, FallingBoxLandsOnTheFloorAndRests) {
  Floor();
  Rigidbody* box = DynamicBox("Crate", {0, 3, 0});
  Step(10);
  EXPECT_LT(box->transform()->position().y, 3.0f) << "gravity pulls the box down";
  EXPECT_LT(box->velocity().y, -1.0f);
  // Falling 2.5 units takes about 0.7 s, or 36 steps; the other hundred or so are for the box to
  // come to rest.
  Step(140);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f) << "resting on the floor's top face";
  EXPECT_NEAR(glm::length(box->velocity()), 0.0f, 0.05f);
}

TEST_F(Bodies, FreeFallFollowsGravity) {
  Rigidbody* ball = Object("Ball", {0, 100, 0})->AddComponent<Rigidbody>();
  ball->gameObject()->AddComponent<SphereCollider>();
  Step(50);  // one second
  EXPECT_NEAR(ball->velocity().y, -9.81f, 0.05f);
  // The step updates velocity first and position after, so 50 steps fall about 5.00 units where
  // the formula gives 4.905. The tolerance of 0.15 has to cover that gap.
  EXPECT_NEAR(ball->transform()->position().y, 100 - 0.5f * 9.81f, 0.15f);
}

TEST_F(Bodies, GravityOffKeepsTheCapsuleFloatingAndOnAgainLetsItFall) {
  Floor();
  Rigidbody* seeker = Capsule("Seeker", {0, 3, 0});
  seeker->SetUseGravity(false);
  Step(50);
  EXPECT_NEAR(seeker->transform()->position().y, 3.0f, 1e-4f);
  seeker->SetUseGravity(true);
  Step(100);
  EXPECT_NEAR(seeker->transform()->position().y, 1.0f, 0.05f) << "capsule 2 high standing on y = 0";
}

TEST_F(Bodies, CapsuleWalkingByVelocityStopsAtAWallAndSlidesAlongIt) {
  Floor();
  Box("Wall", {0, 1.5f, 3}, {20, 3, 0.2f});  // its near face at z = 2.9
  Rigidbody* seeker = Capsule("Seeker", {0, 1, 0});
  // The seeker slides: no friction, whatever it touches.
  auto* capsule = seeker->gameObject()->GetComponent<CapsuleCollider>();
  capsule->SetFriction(0);
  // With Minimum the lower friction of a touching pair counts, so 0 wins whatever the floor or the
  // wall has.
  capsule->SetFrictionCombine(engine::MaterialCombine::Minimum);
  Step(20);  // settle on the floor
  for (int i = 0; i < 100; ++i) {
    Vec3 v = seeker->velocity();
    // Set anew for each step because the wall takes away the z part. The y part is passed through,
    // or the capsule would lose what gravity has added.
    seeker->SetVelocity({1.5f, v.y, 3.0f});  // diagonally into the wall
    Step();
  }
  Vec3 p = seeker->transform()->position();
  EXPECT_LT(p.z, 2.9f - 0.5f + 0.07f) << "never through the wall (a few cm of contact slop)";
  EXPECT_GT(p.z, 2.3f) << "it did reach the wall";
  EXPECT_NEAR(p.x, 1.5f * 2, 0.05f) << "and kept sliding along it at full speed";
  EXPECT_NEAR(p.y, 1.0f, 0.05f);
  EXPECT_NEAR(seeker->transform()->eulerAngles().y, 0.0f, 1e-3f) << "frozen rotation: no spin from the wall";
}

TEST_F(Bodies, StopMovingCancelsEveryComponentForThatStep) {
  Rigidbody* seeker = Capsule("Seeker", {0, 10, 0});
  Step(10);
  ASSERT_LT(seeker->velocity().y, -1.0f);
  seeker->SetVelocity({0, 0, 0});
  EXPECT_EQ(seeker->velocity(), Vec3(0, 0, 0));
  Step();
  EXPECT_NEAR(seeker->velocity().y, -9.81f * kDt, 1e-3f) << "falling starts over from rest";
}

TEST_F(Bodies, KinematicBodyFollowsItsTransformAndPushesADynamicBox) {
  Floor();
  Rigidbody* pusher = DynamicBox("Pusher", {-3, 0.5f, 0});
  pusher->SetIsKinematic(true);
  Rigidbody* crate = DynamicBox("Crate", {0, 0.5f, 0});
  Step(10);
  for (int i = 0; i < 100; ++i) {
    pusher->transform()->Translate({0.04f, 0, 0}, true);  // 2 units per second, by code
    Step();
  }
  EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-4f) << "kinematic: exactly where code put it";
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-4f) << "no gravity on a kinematic body";
  // The pusher travels 100 * 0.04 = 4 units, from -3 to 1, and its front face ends at 1.5. The
  // crate's centre is half a unit further, at 2.0 or beyond; 1.9 leaves room for contact slop.
  EXPECT_GT(crate->transform()->position().x, 1.9f) << "the crate was pushed ahead of it";
}

TEST_F(Bodies, KinematicPlatformCarriesABodyUp) {
  BoxCollider* lift = Box("Lift", {0, 0, 0}, {4, 0.2f, 4});
  Rigidbody* liftBody = lift->gameObject()->AddComponent<Rigidbody>();
  liftBody->SetIsKinematic(true);
  Rigidbody* crate = DynamicBox("Crate", {0, 0.6f, 0});
  Step(20);
  for (int i = 0; i < 100; ++i) {
    lift->transform()->Translate({0, 0.02f, 0}, true);
    Step();
  }
  EXPECT_NEAR(crate->transform()->position().y, 2.0f + 0.1f + 0.5f, 0.06f) << "riding on top of the lift";
}

TEST_F(Bodies, KinematicDoorTurnedByCodeBlocksTheCapsule) {
  Floor();
  // A door hinged at x = -1 that swings shut across the corridor, turned a little every frame.
  GameObject* hinge = Object("Hinge", {-1, 0, 2});
  hinge->transform()->SetEulerAngles({0, -90, 0});
  BoxCollider* leaf = Box("Leaf", {0, 0, 0}, {2, 2, 0.1f}, hinge);
  leaf->transform()->SetLocalPosition({1, 1, 0});  // shut at yaw 0: across the corridor at z = 2
  hinge->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Rigidbody* seeker = Capsule("Seeker", {0, 1, 0});
  Step(5);
  for (int i = 0; i < 150; ++i) {
    // Starts at -90 and gains 3 degrees a step, so it reaches 0 at i = 30 and is held there. By
    // then the capsule, at 2 units per second, has covered at most about 1.2 of the 2 units to the
    // door.
    float yaw = std::max(-90.0f + i * 3.0f, -90.0f);
    hinge->transform()->SetEulerAngles({0, std::min(yaw, 0.0f), 0});
    Vec3 v = seeker->velocity();
    seeker->SetVelocity({0, v.y, 2});
    Step();
  }
  EXPECT_LT(seeker->transform()->position().z, 2.0f - 0.5f + 0.02f) << "the closed leaf at z = 2 stopped it";
}

TEST_F(Bodies, MovingADynamicBodysTransformTeleportsIt) {
  Rigidbody* ball = Object("Ball", {0, 10, 0})->AddComponent<Rigidbody>();
  ball->gameObject()->AddComponent<SphereCollider>();
  Step(5);
  Vec3 v = ball->velocity();
  ball->transform()->SetPosition({5, 20, 5});
  Step();
  Vec3 p = ball->transform()->position();
  EXPECT_NEAR(p.x, 5, 1e-4f);
  EXPECT_NEAR(p.y, 20 + (v.y - 9.81f * kDt) * kDt, 1e-3f) << "teleported, velocity kept";
}

TEST_F(Bodies, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    Vec3 push;
    Vec3 dv;  // expected velocity change for mass 2 over one 0.02 s step
  };
  // For mass 2 and a step of 0.02 s: Force gives 100 * 0.02 / 2 = 1, Acceleration leaves out the
  // mass and gives 2, Impulse leaves out the time and gives 3 / 2 = 1.5, and VelocityChange leaves
  // out both and gives 3.
  const Case cases[] = {
      {ForceMode::Force, {100, 0, 0}, {100 * kDt / 2, 0, 0}},
      {ForceMode::Acceleration, {100, 0, 0}, {100 * kDt, 0, 0}},
      {ForceMode::Impulse, {3, 0, 0}, {1.5f, 0, 0}},
      {ForceMode::VelocityChange, {3, 0, 0}, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    Rigidbody* body = Object("Body", {0, 0, 0})->AddComponent<Rigidbody>();
    body->gameObject()->AddComponent<SphereCollider>();
    body->SetMass(2);
    body->SetUseGravity(false);
    body->AddForce(c.push, c.mode);
    EXPECT_EQ(body->velocity(), Vec3(0, 0, 0)) << "applied at the next step, mode " << static_cast<int>(c.mode);
    Step();
    EXPECT_NEAR(body->velocity().x, c.dv.x, 1e-4f) << "mode " << static_cast<int>(c.mode);
    Step();
    EXPECT_NEAR(body->velocity().x, c.dv.x, 1e-4f) << "once only, mode " << static_cast<int>(c.mode);
    // The bodies of all cases start at the same point, so this one has to be gone at once or it
    // would collide with the next.
    engine::DestroyImmediate(body->gameObject());
  }
}

TEST_F(Bodies, PanelTurnedDynamicWithAOneStepForceMovesAndFalls) {
  Floor();
  Rigidbody* panel = DynamicBox("Panel", {0, 2, 0}, {1, 1, 0.1f});
  panel->SetIsKinematic(true);
  panel->SetUseGravity(false);
  Step(10);
  EXPECT_NEAR(panel->transform()->position().y, 2.0f, 1e-5f) << "held while kinematic";
  panel->SetIsKinematic(false);
  panel->SetUseGravity(true);
  // Comes after the switch to dynamic, since a force added while the body is kinematic is ignored.
  panel->AddForce({0, 10, -50});
  Step();
  EXPECT_NEAR(panel->velocity().z, -50 * kDt, 1e-3f);
  EXPECT_NEAR(panel->velocity().y, (10 - 9.81f) * kDt, 1e-3f);
  Step(100);
  Vec3 p = panel->transform()->position();
  EXPECT_LT(p.z, -0.5f) << "flew off backwards";
  EXPECT_LT(p.y, 0.6f) << "and fell to the floor";
}

TEST_F(Bodies, ForcesOnKinematicBodiesAreIgnored) {
  Rigidbody* body = DynamicBox("Screw", {0, 0, 0});
  body->SetIsKinematic(true);
  body->AddForce({0, 0, 500}, ForceMode::Impulse);
  body->SetIsKinematic(false);
  body->SetUseGravity(false);
  Step();
  EXPECT_EQ(body->velocity(), Vec3(0, 0, 0));
}

TEST_F(Bodies, FrozenRotationKeepsOffCentreHitsFromTurningTheBody) {
  Rigidbody* free = DynamicBox("Free", {0, 0, 0});
  Rigidbody* frozen = DynamicBox("Frozen", {5, 0, 0});
  frozen->SetConstraints(RigidbodyConstraints::FreezeRotation);
  for (Rigidbody* b : {free, frozen}) {
    b->SetUseGravity(false);
    // The push acts half a unit to the right of the centre, which gives a free body spin about y
    // besides its speed. The frozen one takes up the same impulse of 10 as plain speed, 10 at mass
    // 1.
    b->AddForceAtPosition({0, 0, 10}, b->transform()->position() + Vec3(0.5f, 0, 0), ForceMode::Impulse);
  }
  Step(5);
  EXPECT_GT(glm::length(free->angularVelocity()), 1.0f);
  EXPECT_NEAR(glm::length(frozen->angularVelocity()), 0.0f, 1e-5f);
  EXPECT_NEAR(frozen->velocity().z, 10.0f, 1e-3f);
}

TEST_F(Bodies, CollidersOnChildrenFormOneCompoundBody) {
  Floor();
  GameObject* table = Object("Table", {0, 3, 0});
  table->AddComponent<Rigidbody>();
  // Positions are in world space even with a parent given: the legs are centred at 2.5 and 1 high,
  // so they end at 2.0, one below the table's origin at 3.
  Box("Top", {0, 3, 0}, {2, 0.2f, 2}, table);
  for (float x : {-0.9f, 0.9f})
    for (float z : {-0.9f, 0.9f}) Box("Leg", {x, 2.5f, z}, {0.1f, 1, 0.1f}, table);
  Step(150);
  EXPECT_NEAR(table->transform()->position().y, 1.0f, 0.05f) << "stands on its legs, 1 below its origin";
  EXPECT_NEAR(table->transform()->up().y, 1.0f, 1e-3f);
  // The five boxes count as one body, and the floor isn't counted.
  EXPECT_EQ(Physics::bodyCountInternal(), 1);
}

TEST_F(Bodies, ReparentingUnderABodyJoinsItAndLeavingTurnsStatic) {
  Rigidbody* crate = DynamicBox("Crate", {0, 10, 0});
  crate->SetUseGravity(false);
  // Placed 5 units to the side, so a ray straight down at x = 5 meets the lid and not the crate.
  BoxCollider* lid = Box("Lid", {5, 10, 0}, {1, 0.1f, 1});
  lid->transform()->SetParent(crate->transform());
  Step();
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 20, 0), Vec3(0, -1, 0), &hit));
  EXPECT_EQ(hit.rigidbody(), crate) << "the lid moves with the crate now";
  crate->SetUseGravity(true);
  Step(25);
  EXPECT_LT(lid->transform()->position().y, 9.0f);
  lid->transform()->SetParent(nullptr);
  // One step for the lid to leave the crate's body; after that its height must not change at all,
  // hence the exact comparison.
  Step();
  const float y = lid->transform()->position().y;
  Step(25);
  EXPECT_EQ(lid->transform()->position().y, y) << "a static collider again";
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 20, 0), Vec3(0, -1, 0), &hit));
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(Bodies, InstantiatedBodiesAreCopiesWithTheirOwnState) {
  Floor();
  Rigidbody* original = DynamicBox("Crate", {0, 0.5f, 0});
  original->SetMass(3);
  original->SetUseGravity(false);
  GameObject* copy = engine.Instantiate(original->gameObject(), Vec3(5, 5, 0), engine::Quat(1, 0, 0, 0));
  auto* rb = copy->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass(), 3);
  EXPECT_FALSE(rb->useGravity());
  rb->SetUseGravity(true);
  Step(100);
  EXPECT_NEAR(copy->transform()->position().y, 0.5f, 0.03f) << "the copy fell and landed";
  EXPECT_NEAR(original->transform()->position().y, 0.5f, 1e-4f);
  EXPECT_EQ(Physics::bodyCountInternal(), 2);
}

TEST_F(Bodies, DisablingTheBodyTurnsItsCollidersStatic) {
  Rigidbody* body = DynamicBox("Crate", {0, 5, 0});
  body->SetUseGravity(false);
  body->SetEnabled(false);
  Step(20);
  EXPECT_NEAR(body->transform()->position().y, 5.0f, 1e-5f);
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), &hit));
  EXPECT_EQ(hit.collider.get(), body->gameObject()->GetComponent<BoxCollider>());
  // With gravity off the height would hold in any case; the ray finding the collider without a
  // rigidbody is what shows that it has turned static.
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

}  // namespace
}  // namespace physics_test
