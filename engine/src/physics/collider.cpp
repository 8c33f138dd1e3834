/*
 * Connects colliders to the physics world and answers bounds and ray queries for a single shape.
 * While node_ is set, setters pass changes on to the world; otherwise they only store the value
 * for later use. Queries take the world's placed shape if there is one, and otherwise compute it
 * from the Transform and the collider's own fields.
 */
#include "engine/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/physics.hpp"
#include "shapes.hpp"
#include "world.hpp"

namespace engine {

using physics_internal::World;

bool Bounds::Contains(const Vec3& p) const {
  Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Boxes overlap when, on each axis, the centres are no farther apart than the summed half sizes.
// Touching counts: a distance of 3 with extents 1 and 2 intersects.
bool Bounds::Intersects(const Bounds& o) const {
  Vec3 d = glm::abs(o.center - center);
  Vec3 e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Collider::~Collider() {
  // A collider destroyed while it still has a node must leave the world, which would otherwise
  // keep an entry for a dead object.
  if (node_) node_->info.world->RemoveCollider(this, false);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("center", &Collider::center_)
      .Field("isTrigger", &Collider::isTrigger_)
      .Field("friction", &Collider::friction_)
      .Field("bounciness", &Collider::bounciness_)
      .Field("frictionCombine", &Collider::frictionCombine_)
      .Field("bounceCombine", &Collider::bounceCombine_);
}

void Collider::OnEnable() {
  World::Of(*engine()).AddCollider(this);
}

void Collider::OnDisable() {
  if (node_) node_->info.world->RemoveCollider(this);
}

void Collider::ShapeChanged() {
  if (node_) node_->info.world->ColliderShapeChanged(this);
}

void Collider::SetIsTrigger(bool v) {
  // Setting the same value again does not notify the world, unlike the other setters here.
  if (isTrigger_ == v) return;
  isTrigger_ = v;
  if (node_) node_->info.world->ColliderTriggerChanged(this);
}

void Collider::SetCenter(const Vec3& c) {
  center_ = c;
  ShapeChanged();
}

void Collider::SetFriction(float f) {
  friction_ = std::clamp(f, 0.0f, 1.0f);
  ShapeChanged();
}

void Collider::SetBounciness(float b) {
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  ShapeChanged();
}

void Collider::SetFrictionCombine(MaterialCombine m) {
  frictionCombine_ = m;
  ShapeChanged();
}

void Collider::SetBounceCombine(MaterialCombine m) {
  bounceCombine_ = m;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // With a node, its body is the answer, even if there is none. Without one, the hierarchy is
  // searched from the own object upwards for the nearest active and enabled Rigidbody.
  if (node_) return node_->body ? node_->body->rb : nullptr;
  if (!gameObject()) return nullptr;
  for (GameObject* g = gameObject(); g; g = g->parentObjectInternal())
    if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

// The meaning of dims depends on the kind: half sizes for a box, the radius in x for a sphere, and
// radius, half segment length and axis for a capsule.
void Collider::ComputeWorldShapeInternal(Vec3& position, Quat& rotation, Vec3& dims) const {
  const Transform* t = transform();
  // Absolute values make a mirrored object as large as its unmirrored twin.
  const Vec3 s = glm::abs(t->lossyScale());
  position = t->TransformPoint(center_);
  rotation = t->rotation();
  switch (kind_) {
    case Kind::Box: dims = glm::abs(static_cast<const BoxCollider*>(this)->size() * s) * 0.5f; return;
    case Kind::Sphere:
      // The largest axis scale is used so the shape stays a sphere: radius 0.5 at scale (1,2,4)
      // becomes 2.
      dims =
          Vec3(std::abs(static_cast<const SphereCollider*>(this)->radius()) * std::max(s.x, std::max(s.y, s.z)), 0, 0);
      return;
    case Kind::Capsule: {
      auto* c = static_cast<const CapsuleCollider*>(this);
      // Clamped because the value indexes the scale vector below.
      const int axis = std::clamp(c->direction(), 0, 2);
      const float along = s[axis];
      // The modulo picks the two axes other than the capsule's own: for axis 1 these are 2 and 0.
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::abs(c->radius()) * across;
      const float h = std::abs(c->height()) * along;
      // The caps are part of the height, so radius 0.5 and height 2 leave a half segment of 0.5. A
      // height below twice the radius gives 0, which is a sphere.
      dims = Vec3(r, std::max(0.0f, h * 0.5f - r), static_cast<float>(axis));
      return;
    }
  }
}

namespace {
physics_internal::WorldShape ShapeOf(const Collider& c) {
  physics_internal::WorldShape s;
  s.kind = c.kind();
  if (c.nodeInternal() && c.nodeInternal()->placed && c.nodeInternal()->info.world) {
    // Sync has to run before the stored shape is read, so that the query does not use the state
    // from before it.
    c.nodeInternal()->info.world->Sync();
    return c.nodeInternal()->world;
  }
  c.ComputeWorldShapeInternal(s.position, s.rotation, s.dims);
  return s;
}
}  // namespace

Bounds Collider::bounds() const {
  if (!gameObject()) return {};
  Vec3 mn, mx;
  physics_internal::ShapeAabb(ShapeOf(*this), mn, mx);
  // Turns corners into centre and half size: -1 to 3 becomes centre 1, extent 2.
  return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

bool Collider::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance) const {
  if (!gameObject()) return false;
  const float len = glm::length(direction);
  // Rejects zero, NaN and infinite lengths, which cannot be normalized. Dividing by the length
  // then makes maxDistance and the hit distance world units, however long the given direction is.
  if (!(len > 0) || !std::isfinite(len)) return false;
  const Vec3 dir = direction / len;
  physics_internal::ShapeRayHit h;
  if (!physics_internal::RayShape(ShapeOf(*this), origin, dir, maxDistance, &h)) return false;
  // Callers may pass null to ask only whether something is hit; on a miss the structure is left
  // unwritten.
  if (hit) {
    hit->point = origin + dir * h.distance;
    hit->normal = h.normal;
    hit->distance = h.distance;
    hit->collider = const_cast<Collider*>(this);
  }
  return true;
}

// ---------------------------------------------------------------- kinds

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>().Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(const Vec3& s) {
  // Stored as given, negative values included; ComputeWorldShapeInternal takes absolute values, as
  // it does for radius and height.
  size_ = s;
  ShapeChanged();
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>().Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>()
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // A wrong axis is logged and the previous direction stays in force.
  if (axis < 0 || axis > 2) {
    Log::Error("CapsuleCollider::SetDirection: axis must be 0, 1 or 2, got " + std::to_string(axis) + " on '" + name() +
               "'");
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

}  // namespace engine
