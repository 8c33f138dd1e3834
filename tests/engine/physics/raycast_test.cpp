/*
 * Casts rays and overlap spheres at small scenes and checks what they hit, at what distance and in
 * what order. Nearly all queries run straight after the scene is built or changed, with no frame
 * in between, so the tests also pin that moves, sizes, layers and enabled states count at once.
 * They cover box, sphere and capsule shapes, the filters by distance, layer and trigger, and
 * colliders read from scene text. A test reuses one `hit` for its casts and reads it only after a
 * cast that should have hit.
 */
#include <cmath>

#include "engine/assets/scene_file.hpp"
#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using engine::LayerMask;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;

using Rays = PhysicsScene;

// GetMask sets one bit per named layer and ~ keeps all the others. This is built during static
// initialisation, before a test has made its engine, so only built-in names work here. An unknown
// name adds no bit, so a misspelt one would silently hide nothing.
const int kTapMask = ~LayerMask::GetMask({"Player", "InteractIgnored"});

TEST_F(Rays, LayerNamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Player"), LayerMask::kPlayer);
  EXPECT_EQ(LayerMask::NameToLayer("InteractIgnored"), LayerMask::kInteractIgnored);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(5), "UI");
  // Layer n is bit n, so Default, layer 0, contributes 1.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Player"}), 1 | (1 << LayerMask::kPlayer));
  // An unknown name is skipped; the -1 that NameToLayer gives for it is not used as a shift.
  EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0);
  EXPECT_FALSE(LayerMask::DefineLayer(LayerMask::kPlayer, "Mine")) << "built-in names are fixed";
  EXPECT_TRUE(LayerMask::DefineLayer(20, "Kids"));
  EXPECT_EQ(LayerMask::NameToLayer("Kids"), 20);
  EXPECT_FALSE(LayerMask::DefineLayer(21, "Kids")) << "a name names one layer";
}

TEST_F(Rays, ClosestHitWithPointNormalDistanceAndCollider) {
  BoxCollider* near = Box("Near", {0, 0, 5}, {2, 2, 2});
  Box("Far", {0, 0, 10}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0.5f, 0), Vec3(0, 0, 3), &hit)) << "direction need not be unit";
  EXPECT_EQ(hit.collider.get(), near);
  EXPECT_EQ(hit.gameObject(), near->gameObject());
  // The near face lies at 5 - 1 = 4. A distance counted in multiples of the direction, whose
  // length is 3, would read 4 / 3.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
  EXPECT_NEAR(glm::length(hit.point - Vec3(0, 0.5f, 4)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.0f, 1e-5f);
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0.5f, 0), Vec3(0, 0, -1), &hit));
}

TEST_F(Rays, RotatedScaledShapesAreHitExactly) {
  // Box turned 45° about y: its corner faces the ray.
  BoxCollider* box = Box("Box", {0, 0, 5}, {1, 1, 1});
  box->transform()->SetEulerAngles({0, 45, 0});
  box->transform()->SetLocalScale({2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit));
  // Scale 2 makes the sides 2 long, so the corner stands half a diagonal, sqrt(2), in front of the
  // centre: 5 - 1.414 = 3.586.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4f);
  // Sphere scaled by its largest axis; capsule lying along x.
  auto* ball = Object("Ball", {10, 0, 5})->AddComponent<SphereCollider>();
  ball->transform()->SetLocalScale({1, 3, 1});
  ASSERT_TRUE(Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider.get(), ball);
  // The radius is 0.5 * 3 = 1.5 in every direction. A sphere stretched only along y would be hit
  // at 4.5 instead.
  EXPECT_NEAR(hit.distance, 5 - 1.5f, 1e-4f);
  auto* pill = Object("Pill", {20, 0, 5})->AddComponent<CapsuleCollider>();
  // Axis 0 is x. The height of 3 set below includes the round ends: the straight part reaches 1.5
  // - 0.25 = 1.25 from the centre and the caps go on to 1.5.
  pill->SetDirection(0);
  pill->SetRadius(0.25f);
  pill->SetHeight(3);
  ASSERT_TRUE(Physics::Raycast(Vec3(21.4f, 0, 0), Vec3(0, 0, 1), &hit)) << "round end cap";
  EXPECT_EQ(hit.collider.get(), pill);
  // The ray passes 1.4 from the centre, 0.15 beyond the cap's own centre at 1.25. The cap is
  // sqrt(0.0625 - 0.0225) = 0.2 thick there on the near side, so the hit is at 4.8.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.25f * 0.25f - 0.15f * 0.15f), 1e-4f);
  EXPECT_FALSE(Physics::Raycast(Vec3(21.6f, 0, 0), Vec3(0, 0, 1), &hit)) << "beyond the cap";
  ASSERT_TRUE(Physics::Raycast(Vec3(20, 3, 5), Vec3(0, -1, 0), &hit)) << "straight part, from above";
  EXPECT_NEAR(hit.distance, 3 - 0.25f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

TEST_F(Rays, MaximumDistanceIsRespected) {
  Box("Door", {0, 0, 2.5f}, {2, 2, 1});  // near face at 2
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 2.0f)) << "exactly at reach";
  // From z = -0.01 the face is 2.01 away, so the limit may not be padded by as much as 0.01.
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, -0.01f), Vec3(0, 0, 1), &hit, 2.0f)) << "just beyond reach";
}

TEST_F(Rays, MaskedLayersAreSeenThroughLikeATapPastAPane) {
  BoxCollider* pane = Box("Pane", {0, 0, 1}, {2, 2, 0.02f});
  pane->gameObject()->layer = LayerMask::NameToLayer("InteractIgnored");
  BoxCollider* door = Box("Door", {0, 0, 1.5f}, {2, 2, 0.1f});
  BoxCollider* self = Box("SeekerBody", {0, 0, 0.3f}, {1, 1, 0.1f});
  self->gameObject()->layer = LayerMask::kPlayer;
  RaycastHit hit;
  // Near faces along the ray: the seeker's body at 0.25, the pane at 0.99, the door at 1.45. The
  // mask drops the first two, and the door is still within 2.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 2.0f, kTapMask));
  EXPECT_EQ(hit.collider.get(), door);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 2.0f));
  EXPECT_EQ(hit.collider.get(), self) << "the default mask sees every layer but Ignore Raycast";
  // Layers are read when the ray is cast.
  door->gameObject()->layer = LayerMask::kInteractIgnored;
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 2.0f, kTapMask));
  door->gameObject()->layer = LayerMask::kIgnoreRaycast;
  // Starting at z = 1.2 leaves the body and the pane behind, so only the door could be hit, and
  // the default mask leaves out its new layer.
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 1.2f), Vec3(0, 0, 1), &hit, 2.0f)) << "past the pane";
}

TEST_F(Rays, TriggersAreHitUnlessIgnored) {
  BoxCollider* zone = Box("Zone", {0, 0, 3}, {2, 2, 2});
  zone->SetIsTrigger(true);
  BoxCollider* wall = Box("Wall", {0, 0, 6}, {2, 2, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider.get(), zone) << "triggers are hit by default";
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, Physics::kInfinity, LayerMask::kEverything,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), wall);
  // From here a cast that names no trigger option skips triggers.
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider.get(), wall) << "the global switch";
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, Physics::kInfinity, LayerMask::kEverything,
                               QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider.get(), zone) << "an explicit Collide beats the global switch";
  Physics::SetQueriesHitTriggers(true);
}

TEST_F(Rays, ARayStartingInsideAColliderDoesNotHitIt) {
  Box("Room", {0, 0, 0}, {4, 4, 4});
  auto* ball = Object("Ball", {0, 0, 0})->AddComponent<SphereCollider>();
  auto* pill = Object("Pill", {0, 0, 0})->AddComponent<CapsuleCollider>();
  BoxCollider* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  // The origin is inside the room, the ball and the capsule. If leaving a shape counted as a hit,
  // one of their far sides would be reported before the wall, whose near face is at 4.5.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0.2f, 0), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider.get(), wall) << "room, ball and capsule all contain the origin";
  EXPECT_FALSE(ball->Raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), &hit, 10));
  // Checks the rounded end: the upper cap is centred at y = 0.5 with radius 0.5, so y = 0.9 is
  // inside it.
  EXPECT_FALSE(pill->Raycast(Vec3(0, 0.9f, 0), Vec3(1, 0, 0), &hit, 10));
  EXPECT_TRUE(pill->Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), &hit, 10));
  // The capsule's top is at y = 1, half its height, so the ray travels 5 - 1 = 4.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

TEST_F(Rays, DisabledCollidersAndInactiveObjectsLetRaysThrough) {
  BoxCollider* door = Box("Door", {0, 0, 1}, {2, 2, 0.1f});
  BoxCollider* kid = Box("Kid", {0, 0, 1.8f}, {0.5f, 0.5f, 0.5f});
  RaycastHit hit;
  // The door's near face is at 0.95 and the kid's at 1.55. Both are within 2, so taking the door
  // away must reveal the kid.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 2.0f));
  EXPECT_EQ(hit.collider.get(), door);
  door->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 2.0f)) << "no frame needed in between";
  EXPECT_EQ(hit.collider.get(), kid);
  door->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 2.0f));
  EXPECT_EQ(hit.collider.get(), door);
  // Deactivating the object must have the same effect as disabling its collider.
  door->gameObject()->SetActive(false);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 2.0f));
  EXPECT_EQ(hit.collider.get(), kid);
  // Takes effect before the next line, with no frame run. The door still exists but is inactive,
  // so nothing is left to hit.
  engine.DestroyImmediate(kid->gameObject());
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 2.0f));
}

TEST_F(Rays, CollidersFollowTheirObjectsAtOnce) {
  GameObject* parent = Object("Cupboard", {0, 0, 0});
  BoxCollider* leaf = Box("Leaf", {0, 0, 3}, {1, 1, 0.1f}, parent);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit));
  parent->transform()->SetPosition({10, 0, 0});  // moving an ancestor moves the leaf
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit));
  ASSERT_TRUE(Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider.get(), leaf);
  leaf->SetSize({1, 1, 2});
  ASSERT_TRUE(Physics::Raycast(Vec3(10, 0, 0), Vec3(0, 0, 1), &hit));
  // The near face moves from 3 - 0.05 = 2.95 to 3 - 1 = 2.
  EXPECT_NEAR(hit.distance, 2.0f, 1e-5f) << "size changes count at once too";
}

TEST_F(Rays, HitsOnABodysChildNameTheChildColliderAndTheBody) {
  GameObject* kid = Object("Kid", {0, 0, 5});
  Rigidbody* body = kid->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  Box("Torso", {0, 0, 5}, {1, 1, 1}, kid);
  BoxCollider* head = Box("Head", {0, 1.2f, 5}, {0.4f, 0.4f, 0.4f}, kid);
  RaycastHit hit;
  // At y = 1.2 the ray clears the torso, which ends at 0.5, and meets only the head, at 5 - 0.2 =
  // 4.8. The collider reported is the child's own; the body is the one on its parent.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 1.2f, 0), Vec3(0, 0, 1), &hit));
  EXPECT_EQ(hit.collider.get(), head);
  EXPECT_EQ(hit.rigidbody(), body);
  EXPECT_NEAR(hit.distance, 4.8f, 1e-5f);
}

TEST_F(Rays, RaycastAllAndOverlapSphere) {
  Box("A", {0, 0, 2}, {1, 1, 1});
  Box("B", {0, 0, 4}, {1, 1, 1});
  Box("C", {0, 0, 6}, {1, 1, 1});
  // The near faces are at 1.5, 3.5 and 5.5, so a range of 5 leaves out C. The hits come nearest
  // first.
  auto hits = Physics::RaycastAll(Vec3(0, 0, 0), Vec3(0, 0, 1), 5.0f);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->name(), "A");
  EXPECT_EQ(hits[1].collider->name(), "B");
  auto near = Physics::OverlapSphere(Vec3(0, 0, 3), 0.6f);
  EXPECT_EQ(near.size(), 2u) << "A and B are 0.5 away, C 2.5";
  // The nearest box edges are 0.4 below and 0.5 along z, sqrt(0.16 + 0.25) = 0.64 away, just over
  // the radius. The sphere's bounding box reaches down to y = 0.3 and does overlap both boxes.
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 0.9f, 3), 0.6f).empty()) << "bounds overlap, shapes do not";
}

TEST_F(Rays, EveryBoxOfAHouseAddedInOneGoIsInTheWorld) {
  // Far more boxes than one broadphase batch, not a power of two, in plan order (row by row), with
  // one switched off and one moved before the world ever sees them.
  constexpr int kRows = 23, kCols = 29;
  // 23 * 29 = 667 tiles, indexed r * 29 + c, so tiles[100] is row 3, column 13. Each is 0.9 wide
  // on a grid of 1, which leaves gaps of 0.1.
  std::vector<BoxCollider*> tiles;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) tiles.push_back(Box("Tile", {c * 1.0f, -0.5f, r * 1.0f}, {0.9f, 1, 0.9f}));
  BoxCollider* off = tiles[100];
  off->SetEnabled(false);
  BoxCollider* moved = tiles[101];
  moved->transform()->SetPosition({100, -0.5f, 100});
  // Its base spans 5.3 to 5.7 over the gap from 5.45 to 5.55, and likewise in z, so it comes to
  // rest on the edges of four tiles. No ray cast down a tile's centre meets it.
  Rigidbody* ball = DynamicBox("Ball", {5.5f, 3, 7.5f}, {0.4f, 0.4f, 0.4f});  // between tile centres
  RaycastHit hit;
  for (BoxCollider* t : tiles) {
    // Reads the current position, so the ray follows the moved tile to (100, 100). It starts 4.5
    // above the tile's top face, within the range of 10.
    const Vec3 top = t->transform()->position() + Vec3(0, 5, 0);
    const bool seen = Physics::Raycast(top, Vec3(0, -1, 0), &hit, 10);
    EXPECT_EQ(seen, t != off) << "tile at " << top.x << ", " << top.z;
    if (seen) {
      EXPECT_EQ(hit.collider.get(), t) << "tile at " << top.x << ", " << top.z;
    }
  }
  // 2 seconds; the fall of 2.8 takes about 0.76, and the rest is for settling. The centre then
  // stands half the ball's size, 0.2, above the floor.
  Step(100);
  EXPECT_NEAR(ball->transform()->position().y, 0.2f, 0.02f) << "a body lands on the bulk-added floor";
}

TEST_F(Rays, NoWorldMeansNoHits) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit));
  // A direction of length zero has no unit vector; the cast must simply report a miss.
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 0), &hit));
}

TEST_F(Rays, CollidersAndBodiesComeFromSceneFiles) {
  const char* text = R"({"objects": [
    {"name": "Wall", "layer": 9, "position": [0, 0, 3],
     "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 0.5], "center": [0, 0, 0.25]}}]},
    {"name": "Zone", "position": [0, 0, 1],
     "components": [{"type": "SphereCollider", "fields": {"radius": 0.25, "isTrigger": true}}]},
    {"name": "Seeker", "position": [5, 1, 0],
     "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "direction": 1}},
                    {"type": "Rigidbody", "fields": {"mass": 70, "constraints": ["FreezeRotationX", "FreezeRotationZ"],
                                                     "useGravity": false}}]}
  ]})";
  auto roots = engine::SceneFileReader(&engine).Read(text, "physics_scene.json");
  for (auto& r : roots) {
    // release() gives up the smart pointer's ownership, and AttachInternal then puts the object at
    // the top level of the active scene. Activation comes last, when the object already has its
    // scene.
    GameObject* g = r.release();
    engine.AttachInternal(g, nullptr, engine.activeScene());
    engine.ActivateTreeInternal(g);
  }
  RaycastHit hit;
  // Ignoring triggers lets the ray pass through the Zone sphere at z = 1, which would otherwise be
  // hit first.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 10, LayerMask::kEverything,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Wall");
  // Position 3 plus the centre offset 0.25 minus half the depth 0.25 is 3. If `center` were not
  // read, the distance would be 2.75.
  EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
  auto* seeker = engine.Find("Seeker")->GetComponent<Rigidbody>();
  ASSERT_NE(seeker, nullptr);
  EXPECT_EQ(seeker->mass(), 70);
  // The two names in the list combine into one set of flags; Y is not listed and must stay free.
  EXPECT_TRUE(engine::HasConstraint(seeker->constraints(), engine::RigidbodyConstraints::FreezeRotationZ));
  EXPECT_FALSE(engine::HasConstraint(seeker->constraints(), engine::RigidbodyConstraints::FreezeRotationY));
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 5, 0), Vec3(0, -1, 0), &hit));
  // The capsule stands at y = 1 and is 1.8 high, so its top is at 1.9 and the ray travels 3.1.
  EXPECT_NEAR(hit.distance, 5 - (1 + 0.9f), 1e-4f);
  EXPECT_EQ(hit.rigidbody(), seeker);

  const char* bad = R"({"objects": [{"name": "Crate",
     "components": [{"type": "Rigidbody", "fields": {"constraints": "FreezeSideways"}}]}]})";
  // The reader must throw a LoadError whose text names the file, the field and the refused value.
  // Returning normally reaches ADD_FAILURE.
  try {
    engine::SceneFileReader(&engine).Read(bad, "broken.json");
    ADD_FAILURE() << "an unknown constraint name must be refused";
  } catch (const engine::LoadError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("broken.json"), std::string::npos) << what;
    EXPECT_NE(what.find("constraints"), std::string::npos) << what;
    EXPECT_NE(what.find("FreezeSideways"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace physics_test
