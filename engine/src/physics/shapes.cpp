/*
 * Does the exact geometry for boxes, spheres and capsules placed in the world: containment, ray
 * and sphere tests, bounds, and the matching Bullet shape. Boxes are tested in their own frame by
 * undoing the rotation, and a capsule is treated as all points within its radius of a segment. The
 * functions keep no state and expect unit rotations and ray directions. World's queries use the
 * ray and overlap tests after the broadphase, while its collider placement uses the Bullet shapes
 * and SameDims.
 */
#include "shapes.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_internal {
namespace {

constexpr float kTiny = 1e-4f;  // smallest dimension handed to the solver

// The index is clamped, so an out-of-range value still gives a unit vector.
Vec3 Axis(int i) {
  Vec3 a(0, 0, 0);
  a[std::clamp(i, 0, 2)] = 1;
  return a;
}

// Segment of a capsule in world space.
void CapsuleSegment(const WorldShape& s, Vec3& a, Vec3& b) {
  // dims.z carries the axis number as a float, and dims.y is half the straight part, so a and b
  // are the centres of the two round ends.
  Vec3 axis = s.rotation * Axis(static_cast<int>(s.dims.z));
  a = s.position - axis * s.dims.y;
  b = s.position + axis * s.dims.y;
}

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A capsule without a straight part has equal ends; returning here avoids dividing by zero and
  // makes it act as a sphere.
  if (len2 <= 0) return a;
  // Clamping keeps the point between the ends. From (0,0,0) to (2,0,0) with p = (3,1,0), t is 6 /
  // 4 = 1.5, cut to 1, which gives the end (2,0,0).
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Ray against a sphere whose surface the origin is outside of.
bool RaySphere(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t) {
  Vec3 oc = o - c;
  float b = glm::dot(oc, d);
  float cc = glm::dot(oc, oc) - r * r;
  if (cc <= 0) return false;
  // With d of unit length, the hit solves t*t + 2*b*t + cc = 0, and the smaller root is the entry.
  // Starting 5 from the centre of a radius 1 sphere and aiming at it, b = -5 and cc = 24, so disc
  // = 1 and t = 4. A negative root means the sphere lies behind.
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0;
}

}  // namespace

// Points on the surface count as inside. RayShape relies on this to refuse rays that start on or
// in a shape.
bool ContainsPoint(const WorldShape& s, const Vec3& p) {
  switch (s.kind) {
    case Collider::Kind::Box: {
      Vec3 l = glm::inverse(s.rotation) * (p - s.position);
      return std::abs(l.x) <= s.dims.x && std::abs(l.y) <= s.dims.y && std::abs(l.z) <= s.dims.z;
    }
    case Collider::Kind::Sphere: {
      Vec3 d = p - s.position;
      return glm::dot(d, d) <= s.dims.x * s.dims.x;
    }
    case Collider::Kind::Capsule: {
      Vec3 a, b;
      CapsuleSegment(s, a, b);
      Vec3 d = p - ClosestOnSegment(a, b, p);
      return glm::dot(d, d) <= s.dims.x * s.dims.x;
    }
  }
  return false;
}

bool RayShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxDistance, ShapeRayHit* hit) {
  if (ContainsPoint(s, origin)) return false;
  float best = 0;
  Vec3 normal(0, 0, 0);
  switch (s.kind) {
    case Collider::Kind::Box: {
      Quat inv = glm::inverse(s.rotation);
      Vec3 lo = inv * (origin - s.position);
      Vec3 ld = inv * dir;
      // Slab test: tmin is the latest entry into the three pairs of faces and tmax the earliest
      // exit, and the ray meets the box while tmin <= tmax. For half extents of 1, a ray from
      // (-3,0,0) along +X enters at 2 and leaves at 4.
      float tmin = -std::numeric_limits<float>::infinity();
      float tmax = std::numeric_limits<float>::infinity();
      int axis = -1;
      float sign = 1;
      for (int i = 0; i < 3; ++i) {
        float he = s.dims[i];
        // A ray parallel to these faces either misses for good or is not limited by this axis;
        // dividing by ld[i] would blow up.
        if (std::abs(ld[i]) < 1e-12f) {
          if (std::abs(lo[i]) > he) return false;
          continue;
        }
        float inv_d = 1.0f / ld[i];
        float t1 = (-he - lo[i]) * inv_d;
        float t2 = (he - lo[i]) * inv_d;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
          // The face entered last gives the normal, which points against the ray on that axis.
          sign = ld[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      // A negative entry means the box lies behind the origin, since origins inside were turned
      // away at the top.
      if (axis < 0 || tmin < 0) return false;
      best = tmin;
      normal = s.rotation * (Axis(axis) * sign);
      break;
    }
    case Collider::Kind::Sphere: {
      if (!RaySphere(s.position, s.dims.x, origin, dir, best)) return false;
      // The hit point is one radius from the centre, so dividing by the radius gives unit length;
      // the floor avoids dividing by zero.
      normal = (origin + dir * best - s.position) / std::max(s.dims.x, 1e-12f);
      break;
    }
    case Collider::Kind::Capsule: {
      float r = s.dims.x;
      Vec3 a, b;
      CapsuleSegment(s, a, b);
      Vec3 axis = s.rotation * Axis(static_cast<int>(s.dims.z));
      bool found = false;
      // Straight part, entered from outside the infinite cylinder.
      Vec3 lo = origin - s.position;
      // Removing the part along the axis from origin and direction leaves a ray against a circle.
      // The direction left over is not of unit length, hence the division by qa below.
      Vec3 lop = lo - axis * glm::dot(lo, axis);
      Vec3 ldp = dir - axis * glm::dot(dir, axis);
      float qa = glm::dot(ldp, ldp);
      float qb = glm::dot(lop, ldp);
      float qc = glm::dot(lop, lop) - r * r;
      // A ray parallel to the axis, or one starting within the infinite cylinder but past its
      // ends, can enter only through a round end.
      if (qc > 0 && qa > 1e-12f) {
        float disc = qb * qb - qa * qc;
        if (disc >= 0) {
          float t = (-qb - std::sqrt(disc)) / qa;
          float y = glm::dot(lo + dir * t, axis);
          // A wall hit beyond the straight part is not on the capsule; the end spheres cover that
          // region.
          if (t >= 0 && std::abs(y) <= s.dims.y) {
            best = t;
            found = true;
          }
        }
      }
      // The nearest entry among the wall and both end spheres is where the ray enters the capsule.
      for (const Vec3& c : {a, b}) {
        float t;
        if (RaySphere(c, r, origin, dir, t) && (!found || t < best)) {
          best = t;
          found = true;
        }
      }
      if (!found) return false;
      Vec3 p = origin + dir * best;
      Vec3 n = p - ClosestOnSegment(a, b, p);
      float len = glm::length(n);
      // With a radius of almost 0 the hit lies on the segment and gives no direction, so the
      // normal faces back along the ray.
      normal = len > 1e-12f ? n / len : -dir;
      break;
    }
  }
  // A hit at exactly maxDistance counts. The output is written after this check, so a miss leaves
  // it untouched.
  if (best > maxDistance) return false;
  if (hit) {
    hit->distance = best;
    hit->normal = normal;
  }
  return true;
}

bool OverlapsSphere(const WorldShape& s, const Vec3& center, float radius) {
  switch (s.kind) {
    case Collider::Kind::Box: {
      Vec3 l = glm::inverse(s.rotation) * (center - s.position);
      // Clamping gives the box point nearest the centre; a centre inside gives distance 0 and so
      // overlaps. For half extents of 1 and centre (2,2,0) the squared distance is 2, so radius
      // 1.5 (2.25) overlaps and 1.4 (1.96) does not.
      Vec3 c = glm::clamp(l, -s.dims, s.dims);
      Vec3 d = l - c;
      return glm::dot(d, d) <= radius * radius;
    }
    case Collider::Kind::Sphere: {
      Vec3 d = center - s.position;
      float r = radius + s.dims.x;
      return glm::dot(d, d) <= r * r;
    }
    case Collider::Kind::Capsule: {
      Vec3 a, b;
      CapsuleSegment(s, a, b);
      Vec3 d = center - ClosestOnSegment(a, b, center);
      float r = radius + s.dims.x;
      return glm::dot(d, d) <= r * r;
    }
  }
  return false;
}

void ShapeAabb(const WorldShape& s, Vec3& mn, Vec3& mx) {
  switch (s.kind) {
    case Collider::Kind::Box: {
      glm::mat3 m = glm::mat3_cast(s.rotation);
      Vec3 e(0, 0, 0);
      // Sums how far each rotated half extent reaches along the world axes. A cube with half
      // extents of 1 turned 45 degrees about Z reaches 0.707 + 0.707 = 1.414 along X and Y.
      for (int c = 0; c < 3; ++c) e += glm::abs(m[c]) * s.dims[c];
      mn = s.position - e;
      mx = s.position + e;
      return;
    }
    case Collider::Kind::Sphere:
      mn = s.position - Vec3(s.dims.x);
      mx = s.position + Vec3(s.dims.x);
      return;
    case Collider::Kind::Capsule: {
      Vec3 a, b;
      CapsuleSegment(s, a, b);
      mn = glm::min(a, b) - Vec3(s.dims.x);
      mx = glm::max(a, b) + Vec3(s.dims.x);
      return;
    }
  }
}

std::unique_ptr<btCollisionShape> MakeBulletShape(const WorldShape& s) {
  switch (s.kind) {
    case Collider::Kind::Box: {
      // The minimum size applies to the Bullet shape alone; the ray and overlap tests keep the
      // true dimensions.
      Vec3 he = glm::max(s.dims, Vec3(kTiny));
      auto box = std::make_unique<btBoxShape>(btVector3(he.x, he.y, he.z));
      // The margin lies inside the box; thin panes need a thinner one.
      float smallest = std::min(he.x, std::min(he.y, he.z));
      // A pane with half thickness 0.02 gets margin 0.01; from 0.08 up it stays at 0.04.
      box->setMargin(std::min(0.04f, smallest * 0.5f));
      return box;
    }
    case Collider::Kind::Sphere: return std::make_unique<btSphereShape>(std::max(s.dims.x, kTiny));
    case Collider::Kind::Capsule: {
      float r = std::max(s.dims.x, kTiny);
      // Bullet's capsule height is the distance between the centres of the round ends, which is
      // twice dims.y and leaves out the radius.
      float h = 2 * std::max(s.dims.y, 0.0f);
      switch (static_cast<int>(s.dims.z)) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, h);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, h);
        default: return std::make_unique<btCapsuleShape>(r, h);
      }
    }
  }
  return nullptr;
}

bool SameDims(const WorldShape& a, const WorldShape& b) {
  if (a.kind != b.kind) return false;
  Vec3 d = glm::abs(a.dims - b.dims);
  // The tolerance grows with size but has a floor: 0.00001 for dimensions up to 1, 0.001 at 100.
  // Rounding noise from recomputing a moved collider then does not make UpdateCollider rebuild its
  // shape and drop its contacts, while a changed capsule axis, at least 1 apart, is still noticed.
  Vec3 tol = glm::max(glm::abs(a.dims), Vec3(1)) * 1e-5f;
  return d.x <= tol.x && d.y <= tol.y && d.z <= tol.z;
}

}  // namespace engine::physics_internal
