#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

namespace physics_internal {
struct BodyNode;
}

/// How AddForce applies. Forces and accelerations act over the next physics step (Δv = F·dt/m, a·dt);
/// impulses and velocity changes are applied whole at the next step (Δv = I/m, v).
enum class ForceMode : int { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

/// Axes a body may not move along or turn about (world axes). Combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
  return (static_cast<int>(set) & static_cast<int>(c)) == static_cast<int>(c);
}

/// Constraints in scene files: an integer of bits, a name ("FreezeRotation") or a list of names.
template <>
struct FieldTraits<RigidbodyConstraints> {
  static void Read(RigidbodyConstraints& v, const Json& j, LoadContext&);
  static void Clone(RigidbodyConstraints& d, const RigidbodyConstraints& s, const CloneContext&) { d = s; }
};

/// A body simulated by the physics world; its shape is every collider on its object and on descendants
/// that have no nearer Rigidbody. Dynamic bodies move under gravity, forces and contacts and write their
/// pose to the transform after each physics step; kinematic bodies follow their transform (moved by
/// code or tweens) and push dynamic bodies out of the way. Moving a dynamic body's transform by code
/// teleports it. The body's origin is its object's origin (also its centre of mass).
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float m);  ///< > 0; others are logged and ignored
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k);  ///< turning dynamic starts from rest
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  void SetFreezeRotation(bool freeze);  ///< sets or clears FreezeRotation

  Vec3 velocity() const;  ///< world units per second
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  ///< radians per second, world axes
  void SetAngularVelocity(const Vec3& w);
  const Quat& inertiaTensorRotation() const { return inertiaTensorRotation_; }
  void SetInertiaTensorRotation(const Quat& q);  ///< kept for callers; inertia axes are the body's own

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// Force at a world point: adds the matching torque about the body's origin.
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

  /// World pose of the body (the transform's, once synchronised).
  Vec3 position() const;
  Quat rotation() const;
  /// Kinematic: move there during the next step (pushing what is in the way). Dynamic: teleport.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  bool IsSleeping() const { return false; }  ///< bodies never sleep here
  void WakeUp() {}

  static void Reflect(TypeBuilder<Rigidbody>& t);
  void OnEnable() override;
  void OnDisable() override;

  // --- engine internals ---
  physics_internal::BodyNode* nodeInternal() const { return node_; }
  void SetNodeInternal(physics_internal::BodyNode* n) { node_ = n; }
  struct PendingInternal {
    Vec3 force{0, 0, 0};  ///< applied over the next step
    Vec3 torque{0, 0, 0};
    Vec3 impulse{0, 0, 0};  ///< applied whole at the next step
    Vec3 angularImpulse{0, 0, 0};
    Vec3 velocityChange{0, 0, 0};
    Vec3 angularVelocityChange{0, 0, 0};
  };
  PendingInternal& pendingInternal() { return pending_; }
  Vec3 storedVelocityInternal() const { return velocity_; }
  Vec3 storedAngularVelocityInternal() const { return angularVelocity_; }

 private:
  void PropertiesChanged(bool rebuild);

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Quat inertiaTensorRotation_{1, 0, 0, 0};
  Vec3 velocity_{0, 0, 0};  // while out of the world
  Vec3 angularVelocity_{0, 0, 0};
  PendingInternal pending_;
  physics_internal::BodyNode* node_ = nullptr;
};

}  // namespace engine
