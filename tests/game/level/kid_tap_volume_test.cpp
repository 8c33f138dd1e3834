// A kid's tap volume takes its pose: a lying kid's head and legs are the kid's, the air above a
// crouching kid is not.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/assets/resources.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics.hpp"
#include "level_world.hpp"

namespace level_test {
namespace {

// A kid model standing in Map4's room at (3, 1.5), looking +z, brought into a hiding pose.
game::Kid* PosedKid(World& w, int pose) {
  engine::GameObject* tpl = w.engine().resources().LoadTemplate("Kids/Kid0");
  EXPECT_NE(tpl, nullptr);
  if (!tpl) return nullptr;
  engine::GameObject* go = w.engine().Instantiate(tpl);
  go->transform()->SetPosition({3, 0, 1.5f});
  auto* anim = go->GetComponentInChildren<engine::Animator>();
  anim->SetTrigger("Run");
  w.RunFor(0.2f);
  anim->SetInteger("Hide", pose);
  w.RunFor(0.5f);
  return go->GetComponent<game::Kid>();
}

// What a ray from `from` towards `to` meets first: the kid or not.
bool HitsKid(game::Kid* kid, engine::Vec3 from, engine::Vec3 to) {
  engine::RaycastHit hit;
  const engine::Vec3 d = to - from;
  const int notTheSeeker = ~(1 << engine::LayerMask::kPlayer);
  if (!engine::Physics::Raycast(from, glm::normalize(d), &hit, glm::length(d) + 1, notTheSeeker)) return false;
  return hit.gameObject() && hit.gameObject()->GetComponentInParent<game::Kid>() == kid;
}

TEST(KidTapVolume, FollowsTheHidingPose) {
  struct Case {
    int pose;
    engine::Vec3 local;  // a point of the kid (or of the air) in its own frame
    bool isKid;
    const char* what;
  };
  const Case cases[] = {
      {2, {0, 0.25f, 0.5f}, true, "lying: the head, ahead"},
      {2, {0, 0.2f, -0.4f}, true, "lying: the legs, behind"},
      {3, {0, 0.25f, -0.5f}, true, "lying on the back: the head, behind"},
      {1, {0, 0.45f, 0}, true, "crouching: the body"},
      {1, {0, 1.15f, 0}, false, "crouching: the air above"},
      {0, {0, 1.15f, 0}, true, "standing: the chest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.LoadMap("Maps/Map4");
    game::Kid* kid = PosedKid(w, c.pose);
    ASSERT_NE(kid, nullptr);
    const engine::Vec3 p = kid->transform()->TransformPoint(c.local);
    // From above for the lying kids (the floor is right under them), from the side for the others.
    const engine::Vec3 from = c.pose >= 2 ? p + engine::Vec3(0, 2, 0) : p + engine::Vec3(1.5f, 0, 0);
    EXPECT_EQ(HitsKid(kid, from, p), c.isKid);
  }
}

}  // namespace
}  // namespace level_test
