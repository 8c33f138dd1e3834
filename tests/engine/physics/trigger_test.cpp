/*
 * Moves, changes and destroys colliders and bodies around trigger volumes and checks exactly which
 * enter and exit calls follow. Recorders on the objects log the calls; a test changes something,
 * runs Step so that overlaps are found and reported, then compares the logs. The rules pinned here
 * are that a pair needs a body on at least one side, that a body's object also hears for its child
 * colliders, and that real separation sends an exit while disabling, deactivating or destroying a
 * collider sends none. The long table near the end repeats these checks for bodies that have been
 * at rest for many frames.
 */
#include <functional>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using engine::LayerMask;
using Triggers = PhysicsScene;

/// A trigger box with a recorder on its object.
struct Zone {
  // Borrowed pointers to two components of one object; they must not be used once that object is
  // destroyed.
  BoxCollider* box;
  TriggerRecorder* rec;
};

class TriggerScene : public PhysicsScene {
 protected:
  // `pos` is the centre of the volume and `yaw` turns it about y, in degrees.
  Zone MakeZone(const std::string& name, const Vec3& pos, const Vec3& size, float yaw = 0) {
    BoxCollider* box = Box(name, pos, size);
    box->SetIsTrigger(true);
    box->transform()->SetEulerAngles({0, yaw, 0});
    return {box, box->gameObject()->AddComponent<TriggerRecorder>()};
  }
  /// Walks `body` along +z at `speed` for `frames` frames, keeping its vertical speed.
  void Walk(Rigidbody* body, float speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Set again before every frame, because contact with the floor would slow the body down. The
      // y part is passed through so that gravity keeps acting.
      body->SetVelocity({0, body->velocity().y, speed});
      Step();
    }
  }
  using Log = std::vector<std::string>;
};

TEST_F(TriggerScene, CapsuleWalkingThroughARotatedVolumeEntersAndLeavesOnceEach) {
  Floor();
  Zone zone = MakeZone("Zone", {0, 1, 5}, {2, 2, 1}, 30);
  Rigidbody* seeker = Capsule("Seeker", {0, 1, 0});
  auto* mine = seeker->gameObject()->AddComponent<TriggerRecorder>();
  // Stays -1 if no enter call comes, which fails the lower limit below.
  float enteredAt = -1;
  mine->onEnter = [&](Collider*) { enteredAt = seeker->transform()->position().z; };
  Step(10);
  // 250 frames at speed 2 cover 2 * 250 * 0.02 = 10 units, so the seeker ends near z = 10, well
  // past the zone at 5.
  Walk(seeker, 2, 250);
  EXPECT_EQ(zone.rec->log, (Log{"enter Seeker", "exit Seeker"}));
  EXPECT_EQ(mine->log, (Log{"enter Zone", "exit Zone"})) << "the floor is no trigger: nothing from it";
  // The turned box reaches z = 5 - 0.577 on the walking line; its bounding box reaches 5 - 0.933.
  EXPECT_GT(enteredAt, 5 - 0.577f - 0.577f - 0.1f) << "entered on the real shape, not its bounds";
  // The capsule touches when its centre is still 0.5 / cos(30) = 0.577 short of the face, at 5 -
  // 1.155 = 3.845. Entering on the bounds would happen at 5 - 0.933 - 0.5 = 3.567, below the lower
  // limit of 3.746.
  EXPECT_LT(enteredAt, 5 - 0.577f + 0.05f);
}

TEST_F(TriggerScene, NearTheCornerOfATurnedBoxIsNotInside) {
  Zone zone = MakeZone("Zone", {0, 0, 0}, {2, 2, 2}, 45);
  // Bounds reach x = 1.414; the faces pass x + z = 1.414. A ball at (1.1, 0, 1.1) with radius 0.3 is
  // inside the bounds and well clear of the box.
  Rigidbody* ball = Object("Ball", {1.1f, 0, 1.1f})->AddComponent<Rigidbody>();
  ball->gameObject()->AddComponent<SphereCollider>()->SetRadius(0.3f);
  ball->SetUseGravity(false);
  // The ball's centre is 1.1 * 1.414 = 1.556 from the zone's and the face is 1 away, so the gap of
  // 0.556 is wider than the radius 0.3.
  Step(5);
  EXPECT_TRUE(zone.rec->log.empty());
  // Now 0.6 * 1.414 = 0.849 from the centre, so the ball's centre is behind the face.
  ball->transform()->SetPosition({0.6f, 0, 0.6f});
  Step(2);
  EXPECT_EQ(zone.rec->log, (Log{"enter Ball"}));
}

TEST_F(TriggerScene, CallsNeedABodyOnOneSide) {
  Zone zone = MakeZone("Zone", {0, 0, 0}, {2, 2, 2});
  BoxCollider* statue = Box("Statue", {0, 0, 0}, {1, 1, 1});
  Step(5);
  EXPECT_TRUE(zone.rec->log.empty()) << "two static colliders never report";
  // The pair must start reporting although neither collider has moved.
  auto* body = statue->gameObject()->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  Step(2);
  EXPECT_EQ(zone.rec->log, (Log{"enter Statue"})) << "a kinematic body is enough";
}

TEST_F(TriggerScene, BothObjectsAndTheBodysOwnerAreCalled) {
  Zone zone = MakeZone("Zone", {0, 0, 0}, {2, 2, 2});
  GameObject* kid = Object("Kid", {0, 0, 5});
  auto* kidRec = kid->AddComponent<TriggerRecorder>();
  kid->AddComponent<Rigidbody>()->SetIsKinematic(true);
  BoxCollider* torso = Box("Torso", {0, 0, 5}, {0.5f, 0.5f, 0.5f}, kid);
  auto* torsoRec = torso->gameObject()->AddComponent<TriggerRecorder>();
  BoxCollider* hat = Box("Hat", {0, 1, 5}, {0.5f, 0.5f, 0.5f}, kid);
  Step(2);
  // Moving the parent carries both child colliders in. The hat then spans y 0.75 to 1.25 and
  // overlaps the zone, whose top is at 1.
  kid->transform()->SetPosition({0, 0, 0});
  Step(2);
  EXPECT_EQ(zone.rec->log.size(), 2u) << "one call per collider of the body";
  EXPECT_EQ(zone.rec->Count("enter Torso"), 1);
  EXPECT_EQ(zone.rec->Count("enter Hat"), 1);
  // The child hears only about its own collider, not about the hat.
  EXPECT_EQ(torsoRec->log, (Log{"enter Zone"}));
  EXPECT_EQ(kidRec->Count("enter Zone"), 2) << "the body's object hears for each of its colliders";
  // Only the collider's offset changes; no object moves. The hat goes to y = 1 + 5 = 6 while the
  // torso stays inside.
  hat->SetCenter({0, 5, 0});  // lift the hat out of the zone
  Step(2);
  EXPECT_EQ(zone.rec->Count("exit Hat"), 1);
  EXPECT_EQ(zone.rec->Count("exit Torso"), 0);
}

TEST_F(TriggerScene, DisablingOrDeactivatingInsideSendsNoExitAndComingBackEntersAgain) {
  Zone zone = MakeZone("Zone", {0, 0, 0}, {4, 4, 4});
  Rigidbody* seeker = Capsule("Seeker", {0, 0, 0});
  seeker->SetUseGravity(false);
  auto* capsule = seeker->gameObject()->GetComponent<CapsuleCollider>();
  Step(2);
  ASSERT_EQ(zone.rec->log, (Log{"enter Seeker"}));
  // Disabling drops the pair without an exit call, which is why enabling it again counts as a new
  // enter.
  capsule->SetEnabled(false);
  Step(5);
  EXPECT_EQ(zone.rec->log, (Log{"enter Seeker"})) << "no exit when the collider is disabled";
  capsule->SetEnabled(true);
  Step(2);
  EXPECT_EQ(zone.rec->log, (Log{"enter Seeker", "enter Seeker"}));
  // The same rule from the zone's side: its recorder gets no exit, and a new enter once it is
  // active again.
  zone.box->gameObject()->SetActive(false);
  Step(3);
  zone.box->gameObject()->SetActive(true);
  Step(2);
  EXPECT_EQ(zone.rec->log, (Log{"enter Seeker", "enter Seeker", "enter Seeker"}));
  seeker->transform()->SetPosition({10, 0, 0});
  Step(2);
  // Three enters but one exit in all: the first two overlaps ended by switching something off.
  EXPECT_EQ(zone.rec->Count("exit Seeker"), 1) << "leaving for real still reports";
}

TEST_F(TriggerScene, DestroyingInsideIsSafeAndSendsNoExit) {
  Zone zone = MakeZone("Zone", {0, 0, 0}, {4, 4, 4});
  Rigidbody* a = Capsule("A", {0, 0, 0});
  // Capsules 1.4 apart with radius 0.5 do not touch each other, and 1.4 + 0.5 = 1.9 keeps them
  // inside the zone's half size of 2.
  Rigidbody* b = Capsule("B", {1.4f, 0, 0});
  Rigidbody* c = Capsule("C", {-1.4f, 0, 0});
  for (Rigidbody* r : {a, b, c}) r->SetUseGravity(false);
  auto* bRec = b->gameObject()->AddComponent<TriggerRecorder>();
  Step(2);
  ASSERT_EQ(zone.rec->log.size(), 3u);
  // Three ways to end an overlap by destruction: a whole object, a collider alone, and a body
  // alone. Only the last leaves a collider behind, and only that one sends an exit.
  engine::Destroy(a->gameObject());  // at the end of the frame
  engine.DestroyImmediate(c->gameObject()->GetComponent<CapsuleCollider>());
  engine.DestroyImmediate(b);  // the body goes, its collider stays (now static)
  Step(5);
  EXPECT_EQ(zone.rec->Count("exit A"), 0);
  EXPECT_EQ(zone.rec->Count("exit C"), 0);
  EXPECT_EQ(zone.rec->Count("exit B"), 1) << "B's capsule stays, but a static capsule in a static zone is no pair";
  // The other side of the ended pair is told as well.
  EXPECT_EQ(bRec->Count("exit Zone"), 1);
  engine.DestroyImmediate(zone.box->gameObject());
  Step(2);
  EXPECT_EQ(Physics::colliderCountInternal(), 1) << "only B's capsule is left";
}

TEST_F(TriggerScene, ACallbackDestroyingEitherSideStopsFurtherCallsForThatPair) {
  Zone zone = MakeZone("Zone", {0, 0, 0}, {4, 4, 4});
  // Destroys the other side while the pair's enter calls are still being made, so the sender has
  // to check that an object still exists before each further call.
  zone.rec->onEnter = [&](Collider* other) { engine.DestroyImmediate(other->gameObject()); };
  Rigidbody* a = Capsule("A", {0, 0, 5});
  a->SetUseGravity(false);
  auto* aRec = a->gameObject()->AddComponent<TriggerRecorder>();
  Step(1);
  // A starts at z = 5, outside the zone, and is put inside only after a first frame, so the enter
  // comes from a move.
  a->transform()->SetPosition({0, 0, 0});
  Step(3);
  EXPECT_EQ(zone.rec->log, (Log{"enter A"}));
  (void)aRec;  // destroyed with A before its own call could run
  EXPECT_EQ(Physics::bodyCountInternal(), 0);

  // A pickup taking itself away on contact: no exit follows.
  Zone pickup = MakeZone("Pickup", {10, 0, 0}, {2, 2, 2});
  // This destruction waits for the end of the frame, so B still gets its own enter call, unlike
  // the immediate one above.
  pickup.rec->onEnter = [&](Collider*) { engine.Destroy(pickup.box->gameObject()); };
  // 10 units from the first zone, whose hook would destroy B on contact.
  Rigidbody* b = Capsule("B", {10, 0, 0});
  b->SetUseGravity(false);
  auto* bRec = b->gameObject()->AddComponent<TriggerRecorder>();
  Step(3);
  // Only B's log can be read, since the pickup's recorder went with its object.
  EXPECT_EQ(bRec->log, (Log{"enter Pickup"}));
}

TEST_F(TriggerScene, AVolumeGrowingByScaleStartsReportingAsItGrows) {
  Floor();
  Rigidbody* seeker = Capsule("Seeker", {2, 1, 0});
  Zone zone = MakeZone("Zone", {0, 1, 0}, {1, 1, 1});
  zone.box->transform()->SetLocalScale({0.1f, 0.1f, 0.1f});
  Step(10);
  // -1 means no enter yet; the first call sets it and so ends the loop below.
  float scaleAtEnter = -1;
  zone.rec->onEnter = [&](Collider*) { scaleAtEnter = zone.box->transform()->localScale().x; };
  for (int i = 1; i <= 50 && scaleAtEnter < 0; ++i) {
    // Grows by 0.1 a frame, from 0.2 up to at most 5.1, far enough past 3 for a missing call to
    // show.
    float s = 0.1f + 0.1f * i;
    zone.box->transform()->SetLocalScale({s, s, s});
    Step();
  }
  EXPECT_EQ(zone.rec->log, (Log{"enter Seeker"}));
  // The capsule's side is 1.5 from the zone's centre: the half size s/2 gets there at s = 3.
  EXPECT_GT(scaleAtEnter, 2.9f);
  // Leaves room for the call to come up to two growth steps after s = 3.
  EXPECT_LT(scaleAtEnter, 3.25f);
  (void)seeker;
}

TEST_F(TriggerScene, ATriggerRidingAFallingBodyMeetsStaticColliders) {
  GameObject* crate = Object("Crate", {0, 5, 0});
  crate->AddComponent<Rigidbody>();
  crate->AddComponent<BoxCollider>();
  BoxCollider* sensor = Box("Sensor", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, crate);
  sensor->SetIsTrigger(true);
  auto* crateRec = crate->AddComponent<TriggerRecorder>();
  BoxCollider* shelf = Box("Shelf", {3, 2, 0}, {1, 1, 1});
  auto* shelfRec = shelf->gameObject()->AddComponent<TriggerRecorder>();
  // At x = 3 the sensor is above the shelf, which spans 2.5 to 3.5, while the crate itself ends at
  // 0.5 and falls past without touching it.
  sensor->SetCenter({3, 0, 0});  // the sensor sticks out sideways, over the shelf
  Step(60);
  EXPECT_EQ(crateRec->Count("enter Shelf"), 1) << "the body's owner hears its sensor";
  EXPECT_EQ(crateRec->Count("exit Shelf"), 1) << "and the sensor fell past the shelf";
  EXPECT_EQ(shelfRec->log, (Log{"enter Sensor", "exit Sensor"}));
  // 60 frames of free fall cover 0.5 * 9.81 * 1.2 * 1.2 = 7.1, from 5 to about -2.1. A sensor that
  // pushed back would have caught on the shelf.
  EXPECT_LT(crate->transform()->position().y, -1.5f) << "a trigger child does not hold its body up";
}

TEST_F(TriggerScene, TurningASolidBoxIntoATriggerLetsBodiesThroughWithACall) {
  BoxCollider* hatch = Box("Hatch", {0, 0, 0}, {4, 0.2f, 4});
  auto* rec = hatch->gameObject()->AddComponent<TriggerRecorder>();
  Rigidbody* crate = DynamicBox("Crate", {0, 0.6f, 0});
  Step(30);
  // The hatch's top is at 0.1 and the crate's half size is 0.5, so the crate rests at 0.6.
  EXPECT_NEAR(crate->transform()->position().y, 0.6f, 0.03f);
  // The crate has been resting on the hatch for a while; the change of flag alone must let it
  // fall.
  hatch->SetIsTrigger(true);
  Step(30);
  // 0.6 seconds of free fall cover about 1.77, from 0.6 to -1.17. The crate is then wholly below
  // the hatch, hence the exit as well.
  EXPECT_LT(crate->transform()->position().y, -1.0f);
  EXPECT_EQ(rec->log, (Log{"enter Crate", "exit Crate"}));
}

TEST_F(TriggerScene, UnloadingASceneMidOverlapIsQuiet) {
  Zone zone = MakeZone("Zone", {0, 0, 0}, {4, 4, 4});
  engine::Scene* map = engine.CreateScene("Map");
  // New objects go to the active scene, so the kid belongs to Map while the zone stays in the
  // first scene and outlives the unload.
  engine.SetActiveScene(map);
  Rigidbody* kid = Capsule("Kid", {0, 0, 0});
  kid->SetUseGravity(false);
  Step(2);
  ASSERT_EQ(zone.rec->log, (Log{"enter Kid"}));
  engine.UnloadSceneNow(map);
  Step(3);
  // Unloading counts as destruction: the zone hears no exit for the kid.
  EXPECT_EQ(zone.rec->log, (Log{"enter Kid"}));
  EXPECT_EQ(Physics::bodyCountInternal(), 0);
}

TEST_F(TriggerScene, PairsOfRestingBodiesAndCollidersReportOnlyRealChanges) {
  // A kinematic body or a collider that does not move rests, and its pairs with other resting ones
  // keep their last contacts: whatever moves or changes must still start or end an overlap.
  auto resting = [&](const std::string& name, const Vec3& pos, GameObject* parent = nullptr) {
    // A unit box on a kinematic body, which stays where it is until a case moves it.
    Rigidbody* rb = Box(name, pos, {1, 1, 1}, parent)->gameObject()->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    return rb;
  };
  constexpr int kRest = 100;  // frames: long enough for everything still to be resting
  struct Case {
    const char* name;
    std::function<TriggerRecorder*(const Vec3& at)> run;  // builds at `at`, plays, returns whose log counts
    Log expected;
  };
  const Case cases[] = {
      {"a seeker standing still inside a zone stays inside",
       [&](const Vec3& at) {
         // The capsule, 1 in half height, fits inside the half size of 2, so 100 frames may bring
         // one enter and nothing more.
         Zone zone = MakeZone("Zone", at, {4, 4, 4});
         Capsule("Seeker", at)->SetUseGravity(false);
         Step(kRest);
         return zone.rec;
       },
       {"enter Seeker"}},
      {"a kinematic body resting inside a zone, then taken away",
       [&](const Vec3& at) {
         Zone zone = MakeZone("Zone", at, {4, 4, 4});
         Rigidbody* crate = resting("Crate", at);
         Step(kRest);
         // Taken from the centre to 10 away, far outside the zone, after 100 frames of rest.
         crate->MovePosition(at + Vec3(10, 0, 0));
         Step(2);
         return zone.rec;
       },
       {"enter Crate", "exit Crate"}},
      {"a kinematic body waking beside a zone, walking in, resting there and leaving",
       [&](const Vec3& at) {
         Zone zone = MakeZone("Zone", at, {2, 2, 2});
         Rigidbody* crate = resting("Crate", at + Vec3(3, 0, 0));
         Step(kRest);
         for (int i = 1; i <= 30; ++i) {
           // Goes from 3 to 0 in steps of 0.1. The overlap starts when the centres are 1 + 0.5 =
           // 1.5 apart, about halfway, and the long rest afterwards must not add a second enter.
           crate->MovePosition(at + Vec3(3 - 0.1f * i, 0, 0));
           Step();
         }
         Step(kRest);
         crate->MovePosition(at + Vec3(5, 0, 0));
         Step(2);
         return zone.rec;
       },
       {"enter Crate", "exit Crate"}},
      {"a trigger riding a resting door and a seeker walking through it",
       [&](const Vec3& at) {
         Rigidbody* door = resting("Door", at + Vec3(2, 0, 0));
         // Part of the door's body but set to one side: the seeker walks along x = 0 through the
         // sensor, while the door begins at x = 1.5 and is never touched.
         BoxCollider* sensor = Box("Sensor", at + Vec3(0, 0, 3), {2, 2, 1}, door->gameObject());
         sensor->SetIsTrigger(true);
         auto* rec = sensor->gameObject()->AddComponent<TriggerRecorder>();
         Rigidbody* seeker = Capsule("Seeker", at);
         seeker->SetUseGravity(false);
         Step(kRest);
         // 150 frames at speed 2 cover 6 units, in through the sensor's face at z = 2.5 and out
         // past the one at 3.5.
         Walk(seeker, 2, 150);
         return rec;
       },
       {"enter Seeker", "exit Seeker"}},
      {"a trigger riding a resting body, its centre moved over a wall and back",
       [&](const Vec3& at) {
         Rigidbody* cart = resting("Cart", at);
         BoxCollider* sensor = Box("Sensor", at, {0.5f, 0.5f, 0.5f}, cart->gameObject());
         sensor->SetIsTrigger(true);
         auto* wall = Box("Wall", at + Vec3(3, 0, 0), {1, 1, 1})->gameObject()->AddComponent<TriggerRecorder>();
         Step(kRest);
         // Only the offset inside the collider changes; the cart stays at rest, so the edit itself
         // has to bring up the new pair with the wall.
         sensor->SetCenter({3, 0, 0});
         Step(2);
         sensor->SetCenter({0, 0, 0});
         Step(2);
         return wall;
       },
       {"enter Sensor", "exit Sensor"}},
      {"a zone moved by code onto a resting body and away again, a little every frame",
       [&](const Vec3& at) {
         resting("Crate", at);
         Zone zone = MakeZone("Zone", at + Vec3(3, 0, 0), {2, 2, 2});
         Step(kRest);
         for (int i = 1; i <= 80; ++i) {
           // The distance falls from 3 to 1 by frame 40 and is back at 3 by frame 80. The shapes
           // overlap below 1 + 0.5 = 1.5, about frames 30 to 50.
           zone.box->transform()->SetPosition(at + Vec3(i <= 40 ? 3 - 0.05f * i : 1 + 0.05f * (i - 40), 0, 0));
           Step();
         }
         return zone.rec;
       },
       {"enter Crate", "exit Crate"}},
      {"a zone growing over a resting body and shrinking back",
       [&](const Vec3& at) {
         resting("Crate", at);
         Zone zone = MakeZone("Zone", at + Vec3(2, 0, 0), {1, 1, 1});
         Step(kRest);
         // Width 4 reaches down to 2 - 2 = 0, over the crate that ends at 0.5. Width 1 begins at
         // 1.5 and is clear of it.
         zone.box->SetSize({4, 1, 1});
         Step(2);
         zone.box->SetSize({1, 1, 1});
         Step(2);
         return zone.rec;
       },
       {"enter Crate", "exit Crate"}},
      {"a zone created, disabled and enabled again around a resting body",
       [&](const Vec3& at) {
         resting("Crate", at);
         Step(kRest);
         // The zone appears around a body that has long been at rest, and must still report it.
         Zone zone = MakeZone("Zone", at, {2, 2, 2});
         Step(kRest);
         zone.box->SetEnabled(false);
         Step(2);
         zone.box->SetEnabled(true);
         Step(2);
         return zone.rec;
       },
       {"enter Crate", "enter Crate"}},
      {"the layers of a resting body and a zone ignored, then let touch again",
       [&](const Vec3& at) {
         Zone zone = MakeZone("Zone", at, {2, 2, 2});
         resting("Crate", at)->gameObject()->layer = 12;
         Step(kRest);
         // Unlike disabling a collider, ignoring the layers ends the overlap with an exit. Passing
         // false further down lets the pair enter again.
         Physics::IgnoreLayerCollision(12, LayerMask::kDefault);
         Step(2);
         Physics::IgnoreLayerCollision(12, LayerMask::kDefault, false);
         Step(2);
         return zone.rec;
       },
       {"enter Crate", "exit Crate", "enter Crate"}},
  };
  // All cases share one world and nothing is removed between them, so the returned recorders stay
  // valid. Spacing of 20 is enough because the farthest a case moves anything along x is 10.
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(Vec3(x, 0, 0))->log, c.expected);
    x += 20;  // beside the cases before, which go on resting
  }
}

TEST_F(Triggers, IgnoredLayerPairsNeitherTouchNorReport) {
  Floor();
  Physics::IgnoreLayerCollision(LayerMask::kPlayer, LayerMask::kDefault);
  // Set with the layers in one order and read in the other: the rule holds for the pair, whichever
  // comes first.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(LayerMask::kDefault, LayerMask::kPlayer));
  Rigidbody* ghost = Capsule("Ghost", {0, 1, 0});
  ghost->gameObject()->layer = LayerMask::kPlayer;
  BoxCollider* zone = Box("Zone", {0, -3, 0}, {2, 2, 2});
  zone->SetIsTrigger(true);
  auto* rec = zone->gameObject()->AddComponent<TriggerRecorder>();
  // One second of free fall covers about 4.9, so the ghost goes from 1 to about -3.9, through the
  // floor and into the zone between y = -4 and -2. It is in there when the log is found empty.
  Step(50);
  EXPECT_LT(ghost->transform()->position().y, -3.0f) << "fell through the floor";
  EXPECT_TRUE(rec->log.empty());
  Physics::IgnoreLayerCollision(LayerMask::kPlayer, LayerMask::kDefault, false);
  // A new capsule, because the ghost is already below the floor. At x = 3 it stands clear of the
  // zone and of the ghost.
  Rigidbody* walker = Capsule("Walker", {3, 1, 0});
  walker->gameObject()->layer = LayerMask::kPlayer;
  Step(50);
  // Half the capsule's height of 2 above the floor's top at 0: the layers collide again.
  EXPECT_NEAR(walker->transform()->position().y, 1.0f, 0.05f);
}

}  // namespace
}  // namespace physics_test
