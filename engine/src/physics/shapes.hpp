#pragma once
#include <memory>

#include "engine/core/math.hpp"
#include "engine/physics/collider.hpp"

class btCollisionShape;

namespace engine::physics_internal {

/// A collider's shape as it stands in the world: centre pose and scaled dimensions
/// (box: half extents; sphere: x = radius; capsule: x = radius, y = half the straight part, z = axis).
struct WorldShape {
  Collider::Kind kind = Collider::Kind::Box;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 dims{0, 0, 0};
};

struct ShapeRayHit {
  float distance = 0;
  Vec3 normal{0, 0, 0};
};

/// Exact ray test; `dir` is unit length. Misses when the origin is inside or on the shape.
bool RayShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxDistance, ShapeRayHit* hit);
bool ContainsPoint(const WorldShape& s, const Vec3& p);
bool OverlapsSphere(const WorldShape& s, const Vec3& center, float radius);
void ShapeAabb(const WorldShape& s, Vec3& min, Vec3& max);
/// The Bullet shape of these dimensions, centred on its own origin.
std::unique_ptr<btCollisionShape> MakeBulletShape(const WorldShape& s);
/// Same kind and dimensions (within a small relative tolerance).
bool SameDims(const WorldShape& a, const WorldShape& b);

}  // namespace engine::physics_internal
