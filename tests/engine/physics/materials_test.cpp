/*
 * Checks how the friction and bounciness of two touching colliders combine, and that the result
 * does not follow Bullet's process-wide combine callbacks. Each test lays out its pairs side by
 * side, steps the world, swaps in callbacks that answer 1 for every pair, then steps on and judges
 * the combined value by how the bodies move. The fixture's destructor puts the saved callbacks
 * back, because they are globals that would otherwise leak into later tests.
 */
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using engine::MaterialCombine;

// Another Bullet user in the process (a plugin, a tool) installing its own material rules.
btScalar StrangerFriction(const btCollisionObject*, const btCollisionObject*) {
  // A world that listened to this would show mu = 1 in every friction case, far above the expected
  // 0 to 0.6.
  return 1;
}
btScalar StrangerRestitution(const btCollisionObject*, const btCollisionObject*) {
  return 1;
}

class Materials : public PhysicsScene {
 protected:
  // Installed once the world exists, so a world that relied on Bullet's globals would follow them.
  void InstallStrangerRules() {
    // Saved before being overwritten. A second call in one test would save the stranger's
    // functions, and the destructor would then leave those installed.
    friction_ = gCalculateCombinedFrictionCallback;
    restitution_ = gCalculateCombinedRestitutionCallback;
    gCalculateCombinedFrictionCallback = &StrangerFriction;
    gCalculateCombinedRestitutionCallback = &StrangerRestitution;
  }
  ~Materials() override {
    // Null means InstallStrangerRules never ran, so there is nothing to put back.
    if (friction_) gCalculateCombinedFrictionCallback = friction_;
    if (restitution_) gCalculateCombinedRestitutionCallback = restitution_;
  }

 private:
  CalculateCombinedCallback friction_ = nullptr;
  CalculateCombinedCallback restitution_ = nullptr;
};

struct FrictionCase {
  float box;
  MaterialCombine boxMode;
  float floor;
  MaterialCombine floorMode;
  float combined;
};

TEST_F(Materials, FrictionCombinesByTheLaterModeWhateverElseTheProcessInstalled) {
  // Minimum and Multiply win over Average, and Maximum wins over Minimum. Row by row: (0.2 + 0.6)
  // / 2 = 0.4, min = 0.2, 0.2 * 0.6 = 0.12, max = 0.6, min(0, 0.6) = 0.
  const FrictionCase cases[] = {
      {0.2f, MaterialCombine::Average, 0.6f, MaterialCombine::Average, 0.4f},
      {0.2f, MaterialCombine::Minimum, 0.6f, MaterialCombine::Average, 0.2f},
      {0.2f, MaterialCombine::Average, 0.6f, MaterialCombine::Multiply, 0.12f},
      {0.2f, MaterialCombine::Maximum, 0.6f, MaterialCombine::Minimum, 0.6f},
      {0.0f, MaterialCombine::Minimum, 0.6f, MaterialCombine::Average, 0.0f},  // the seeker slides
  };
  std::vector<Rigidbody*> boxes;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const FrictionCase& c = cases[i];
    // Lanes 4 apart with floors 2 deep leave gaps of 2, so no box touches another case's floor.
    const float z = static_cast<float>(i) * 4;
    BoxCollider* floor = Box("Floor", {0, -0.5f, z}, {40, 1, 2});
    floor->SetFriction(c.floor);
    floor->SetFrictionCombine(c.floorMode);
    Rigidbody* box = DynamicBox("Crate", {-10, 0.5f, z});
    auto* shape = box->gameObject()->GetComponent<BoxCollider>();
    shape->SetFriction(c.box);
    shape->SetFrictionCombine(c.boxMode);
    boxes.push_back(box);
  }
  Step(10);  // settle
  InstallStrangerRules();
  for (Rigidbody* b : boxes) b->SetVelocity({3, 0, 0});
  Step(10);  // 0.2 s of sliding: v drops by mu * g * t
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Solves v = 3 - mu * g * t for mu. With mu = 0.4 the box slows by 0.4 * 9.81 * 0.2 = 0.785.
    // Even mu = 0.6 takes off only 1.18, so no box stops inside the window, which would make mu
    // read too low.
    const float mu = (3 - boxes[i]->velocity().x) / (9.81f * 10 * kDt);
    EXPECT_NEAR(mu, cases[i].combined, 0.03f) << "case " << i;
  }
}

TEST_F(Materials, BouncinessCombinesTheSameWay) {
  struct Case {
    MaterialCombine mode;
    bool bounces;
  };
  const Case cases[] = {{MaterialCombine::Maximum, true}, {MaterialCombine::Minimum, false}};
  std::vector<Rigidbody*> balls;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const float z = static_cast<float>(i) * 4;
    Box("Floor", {0, -0.5f, z}, {2, 1, 2});  // bounciness 0
    GameObject* g = Object("Ball", {0, 2, z});
    auto* shape = g->AddComponent<SphereCollider>();
    shape->SetBounciness(0.8f);
    shape->SetBounceCombine(cases[i].mode);
    balls.push_back(g->AddComponent<Rigidbody>());
  }
  Step();
  InstallStrangerRules();
  // Heights count only while a ball rises faster than 0.5, so the drop from y = 2 is not taken for
  // a bounce. A ball that never rises keeps -1.
  std::vector<float> highest(balls.size(), -1);
  for (int f = 0; f < 60; ++f) {
    Step();
    for (size_t i = 0; i < balls.size(); ++i)
      if (balls[i]->velocity().y > 0.5f) highest[i] = std::max(highest[i], balls[i]->transform()->position().y);
  }
  // The centre falls 1.5, from 2 to the radius 0.5, and a bounce gives back 0.8 squared of that:
  // 0.5 + 0.64 * 1.5 = 1.46.
  EXPECT_GT(highest[0], 1.0f) << "Maximum takes the ball's 0.8";
  EXPECT_LT(highest[1], 0.6f) << "Minimum takes the floor's 0: no bounce";
}

}  // namespace
}  // namespace physics_test
