#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/register_types.hpp"

namespace physics_test {
namespace {

using namespace engine;

GameObject* Crate(Engine& e, const Vec3& at) {
  GameObject* g = e.CreateObject("Crate");
  g->transform()->SetPosition(at);
  g->AddComponent<BoxCollider>();
  g->AddComponent<Rigidbody>();
  return g;
}

// The physics world is installed with the engine's systems, never made by the first collider.
TEST(PhysicsWorldDeathTest, AColliderOnAnEngineWithoutItsWorldStopsWithWhatInstallsIt) {
  EXPECT_DEATH(
      {
        Engine e;
        e.CreateScene("Main");
        Crate(e, {0, 0, 0});
      },
      "the physics world is not installed: call engine::InstallSystems\\(engine\\) or "
      "engine::InstallPhysicsSystems\\(engine\\) after creating the engine");
}

// Two engines in one process, as two tests or a tool and a preview may have: each physics world
// holds its own objects, settings and layer names.
TEST(TwoEngines, EachWorldKeepsItsObjectsSettingsAndLayerNames) {
  auto first = std::make_unique<Engine>();
  InstallPhysicsSystems(*first);
  first->CreateScene("First");
  GameObject* floor = first->CreateObject("Floor");
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  GameObject* resting = Crate(*first, {0, 2, 0});
  Physics::IgnoreLayerCollision(3, 4);  // the first engine is current
  EXPECT_TRUE(LayerMask::DefineLayer(20, "Kids"));

  auto second = std::make_unique<Engine>();  // now current
  InstallPhysicsSystems(*second);
  second->CreateScene("Second");
  GameObject* falling = Crate(*second, {0, 2, 0});
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4)) << "layer rules are per world";
  EXPECT_EQ(LayerMask::NameToLayer("Kids"), -1) << "layer names are per engine";
  EXPECT_TRUE(LayerMask::DefineLayer(21, "Kids"));
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Vec3(5, 5, 5), Vec3(0, -1, 0), &hit)) << "the first engine's floor is not here";

  for (int i = 0; i < 100; ++i) {
    first->Frame(0.02f);
    second->Frame(0.02f);
  }
  EXPECT_NEAR(resting->transform()->position().y, 0.5f, 0.03f) << "on its own engine's floor";
  EXPECT_LT(falling->transform()->position().y, -5.0f) << "nothing under it in its engine";

  second.reset();  // the first engine is current again, untouched
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 4));
  EXPECT_EQ(LayerMask::NameToLayer("Kids"), 20);
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 5, 5), Vec3(0, -1, 0), &hit));
  EXPECT_EQ(hit.gameObject(), floor);
  EXPECT_EQ(Physics::bodyCountInternal(), 1);
}

}  // namespace
}  // namespace physics_test
