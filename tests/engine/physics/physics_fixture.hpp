/*
 * Gives physics tests an engine with the physics systems installed and one scene, plus helpers
 * that build objects, colliders and bodies in it. A test builds its scene, calls Step to run
 * frames of kDt, and then looks at positions or logs. A TriggerRecorder added to an object keeps
 * the trigger calls that object receives.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/register_types.hpp"

namespace physics_test {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;

constexpr float kDt = 0.02f;  // one fixed step per frame

/// Logs trigger calls as "enter <other>" / "exit <other>".
class TriggerRecorder : public engine::Component {
 public:
  // In call order. Tests often compare the whole log, so an extra call fails them as surely as a
  // missing one.
  std::vector<std::string> log;
  // Optional. Runs after the line is logged, so a hook that destroys `other` does not lose its
  // name.
  std::function<void(Collider*)> onEnter;
  void OnTriggerEnter(Collider* other) override {
    log.push_back("enter " + other->name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider* other) override { log.push_back("exit " + other->name()); }
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& l : log) n += l == line;
    return n;
  }
};

/// A headless engine with one scene and helpers to build small physics scenes.
class PhysicsScene : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so layer names and layer rules set in one test do
  // not reach the next.
  engine::Engine engine;

  PhysicsScene() {
    // Must come before the first collider: adding one to an engine without a physics world ends
    // the process.
    engine::InstallPhysicsSystems(engine);
    engine.CreateScene("Test");
  }

  GameObject* Object(const std::string& name, const Vec3& pos, GameObject* parent = nullptr) {
    GameObject* g = engine.CreateObject(name, parent ? parent->transform() : nullptr);
    // Placed after parenting, so `pos` is a world position for children too: a child given z = 5
    // under a parent at z = 5 stays at 5.
    g->transform()->SetPosition(pos);
    return g;
  }
  BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size, GameObject* parent = nullptr) {
    auto* c = Object(name, pos, parent)->AddComponent<BoxCollider>();
    c->SetSize(size);
    return c;
  }
  /// The floor's top face lies at y = 0.
  BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
  /// A walking seeker: capsule 2 high, radius 0.5, rotation frozen.
  Rigidbody* Capsule(const std::string& name, const Vec3& pos) {
    GameObject* g = Object(name, pos);
    g->AddComponent<CapsuleCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    // Without this the capsule could tip over while it walks.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    return rb;
  }
  Rigidbody* DynamicBox(const std::string& name, const Vec3& pos, const Vec3& size = {1, 1, 1}) {
    BoxCollider* c = Box(name, pos, size);
    return c->gameObject()->AddComponent<Rigidbody>();
  }
  // Step(50) simulates 50 * 0.02 = 1 second.
  void Step(int frames = 1) { engine.RunFrames(frames, kDt); }
};

}  // namespace physics_test
