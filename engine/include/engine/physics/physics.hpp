#pragma once
#include <limits>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

class Engine;
class Transform;

/// What a ray query met.
struct RaycastHit {
  Vec3 point{0, 0, 0};   ///< world point of impact
  Vec3 normal{0, 0, 0};  ///< surface normal there, facing the ray
  float distance = 0;    ///< from the ray origin
  Ref<Collider> collider;
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const { return collider ? collider->transform() : nullptr; }
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

/// Whether a query meets trigger colliders.
enum class QueryTriggerInteraction : int { UseGlobal = 0, Ignore = 1, Collide = 2 };

/// The physics world of the current engine (Engine::Current()). It is created with the first enabled
/// collider or body; queries before that meet nothing. Physics steps run after every fixed-step pass:
/// transform changes are read in, the world advances by the fixed time step, dynamic bodies write their
/// poses back, then trigger enter/exit calls are made.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// Closest hit along the ray within maxDistance against colliders on the layers in `layerMask`.
  /// A collider that contains the origin is not hit. Triggers are hit unless `triggers` says Ignore
  /// (UseGlobal follows queriesHitTriggers(), true by default). `direction` need not be unit length.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                      float maxDistance = kInfinity, int layerMask = LayerMask::kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Same, for any ray type with `origin` and `direction` members (the camera's ray).
  template <class R>
  requires requires(const R& r) {
    Vec3(r.origin);
    Vec3(r.direction);
  }
  static bool Raycast(const R& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      int layerMask = LayerMask::kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return Raycast(Vec3(ray.origin), Vec3(ray.direction), hit, maxDistance, layerMask, triggers);
  }
  /// Every hit along the ray, nearest first (one per collider).
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            int layerMask = LayerMask::kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Colliders whose shape overlaps the sphere, in no particular order.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = LayerMask::kEverything,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static Vec3 gravity();  ///< (0, -9.81, 0) unless changed
  static void SetGravity(const Vec3& g);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool v);
  /// Whether colliders on layers a and b touch each other (true for every pair unless changed).
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  /// Reads transform changes into the world now (queries do this themselves).
  static void SyncTransforms();
  /// Runs one physics step of `dt` seconds now, outside the frame (tools and benchmarks; the engine
  /// steps the world itself after every fixed-step pass).
  static void Simulate(float dt);
  /// Number of colliders and bodies in the current world (for tests and tools).
  static int colliderCountInternal();
  static int bodyCountInternal();
};

}  // namespace engine
