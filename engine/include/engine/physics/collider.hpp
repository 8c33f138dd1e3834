#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

class Rigidbody;
struct RaycastHit;
namespace physics_internal {
struct ColliderNode;
}

/// Axis-aligned box in world space.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  ///< half the size
  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& o) const;
};

/// How two colliders' friction or bounciness combine: the pair uses the later of the two modes in
/// this order (Average < Minimum < Multiply < Maximum).
enum class MaterialCombine : int { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

/// A collision shape on an object, sized in the object's local units and scaled by its world scale.
/// A collider belongs to the nearest active Rigidbody on its object or an ancestor (it moves with that
/// body); without one it is static. A body's friction and bounciness are those of its first solid collider. While
/// enabled and active it is in the physics world; disabling it or deactivating its object takes it out at once,
/// enabling puts it back.
///
/// Trigger contract: a trigger collider does not push; when it starts or stops overlapping another
/// collider (exact shapes) and at least one of the two belongs to a Rigidbody, OnTriggerEnter/Exit are
/// called during the physics step on every component (enabled or not) of both colliders' objects, and of the objects of
/// their bodies when those differ. Each side receives the other collider. A collider that is disabled,
/// deactivated or destroyed while overlapping sends no exit.
class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule };
  ~Collider() override;

  Kind kind() const { return kind_; }
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool v);
  const Vec3& center() const { return center_; }  ///< local offset of the shape
  void SetCenter(const Vec3& c);
  float friction() const { return friction_; }  ///< 0..1 (0.6 by default)
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }  ///< 0..1
  void SetBounciness(float b);
  MaterialCombine frictionCombine() const { return frictionCombine_; }
  void SetFrictionCombine(MaterialCombine m);
  MaterialCombine bounceCombine() const { return bounceCombine_; }
  void SetBounceCombine(MaterialCombine m);

  /// The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// World-space box around the shape as it stands now.
  Bounds bounds() const;
  /// Casts a ray against this collider alone (even when disabled). A ray starting inside misses.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance) const;

  static void Reflect(TypeBuilder<Collider>& t);

  void OnEnable() override;
  void OnDisable() override;

  // --- engine internals ---
  physics_internal::ColliderNode* nodeInternal() const { return node_; }
  void SetNodeInternal(physics_internal::ColliderNode* n) { node_ = n; }
  /// World pose of the shape centre and the shape's scaled dimensions (box: half extents; sphere:
  /// x = radius; capsule: x = radius, y = half height of the straight part, z = axis 0/1/2).
  void ComputeWorldShapeInternal(Vec3& position, Quat& rotation, Vec3& dims) const;

 protected:
  explicit Collider(Kind k) : kind_(k) {}
  void ShapeChanged();  ///< tells the physics world the size or centre changed

  Vec3 center_{0, 0, 0};
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0;
  MaterialCombine frictionCombine_ = MaterialCombine::Average;
  MaterialCombine bounceCombine_ = MaterialCombine::Average;

 private:
  Kind kind_;
  physics_internal::ColliderNode* node_ = nullptr;
};

/// Box of `size` around `center`.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);
  static void Reflect(TypeBuilder<BoxCollider>& t);

 private:
  Vec3 size_{1, 1, 1};
};

/// Sphere of `radius` around `center`; scaled by the largest axis of the world scale.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  float radius() const { return radius_; }
  void SetRadius(float r);
  static void Reflect(TypeBuilder<SphereCollider>& t);

 private:
  float radius_ = 0.5f;
};

/// Capsule along local axis `direction` (0 = x, 1 = y, 2 = z); `height` is end to end, caps included.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(Kind::Capsule) {}
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int axis);  ///< 0, 1 or 2; others are logged and ignored
  static void Reflect(TypeBuilder<CapsuleCollider>& t);

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
