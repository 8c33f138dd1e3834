/*
 * Holds a body's settings and passes them to its Bullet body, which it has while node_ is set,
 * normally from OnEnable to OnDisable. Setters store the value first and then notify the World, so
 * changes made while disabled take effect on enabling. Forces and torques gather in pending_ until
 * the next step applies and clears them, whereas a velocity set on an enabled dynamic body reaches
 * Bullet at once. Position and rotation live in the transform, which the World syncs with Bullet
 * around each step.
 */
#include "engine/physics/rigidbody.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"
#include "world.hpp"

namespace engine {

using physics_internal::World;

namespace {

struct ConstraintName {
  const char* name;
  RigidbodyConstraints value;
};
constexpr ConstraintName kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// The comparison is exact, so case matters. An unknown name stops the load instead of being
// skipped.
int ConstraintFromName(const std::string& n) {
  for (auto& c : kConstraintNames)
    if (n == c.name) return static_cast<int>(c.value);
  throw LoadError("unknown constraint '" + n + "' (FreezePositionX..Z, FreezeRotationX..Z, FreezePosition, " +
                  "FreezeRotation, FreezeAll, None)");
}

// Bullet must never see a NaN: a vector from a script is checked before it is stored.
bool FiniteOrLog(const Vec3& v, const Rigidbody& rb, const char* method) {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  Log::Error(std::string("Rigidbody::") + method + " on '" + rb.name() + "': not a finite vector");
  return false;
}

}  // namespace

// Accepts raw bits, one name or a list of names whose bits are joined; an empty list gives no
// constraints. The value is assigned last, so a failed read leaves it unchanged.
void FieldTraits<RigidbodyConstraints>::Read(RigidbodyConstraints& v, const Json& j, LoadContext&) {
  int bits = 0;
  if (j.is_number_integer()) {
    bits = j.get<int>();
  } else if (j.is_string()) {
    bits = ConstraintFromName(j.get<std::string>());
  } else if (j.is_array()) {
    for (auto& e : j) {
      if (!e.is_string()) throw LoadError("constraint lists hold names");
      bits |= ConstraintFromName(e.get<std::string>());
    }
  } else {
    throw LoadError("expected constraint bits, a constraint name or a list of names");
  }
  if (bits & ~static_cast<int>(RigidbodyConstraints::FreezeAll))
    throw LoadError("constraint bits out of range: " + std::to_string(bits));
  v = static_cast<RigidbodyConstraints>(bits);
}

// Passing false keeps RemoveBody from touching the game object's transform while the component is
// being destroyed.
Rigidbody::~Rigidbody() {
  if (node_) node_->info.world->RemoveBody(this, false);
}

// The fields are bound to the members, not to the setters, so a loaded mass has not passed the
// check in SetMass; OnEnable checks it.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::constraints_);
}

void Rigidbody::OnEnable() {
  // Written as a negation so that NaN is caught too. This has to come before AddBody, which hands
  // the mass to Bullet.
  if (!(mass_ > 0)) {
    Log::Error("Rigidbody on '" + name() + "': mass must be above 0, got " + std::to_string(mass_) + "; using 1");
    mass_ = 1;
  }
  // A dynamic body starts with the stored velocities, so a velocity set while disabled takes
  // effect here.
  World::Of(*engine()).AddBody(this);
}

void Rigidbody::OnDisable() {
  // The body's colliders are queued to be placed again: they join the next body up the hierarchy
  // or become static.
  if (node_) node_->info.world->RemoveBody(this);
  // Like a fresh body when it comes back.
  velocity_ = angularVelocity_ = Vec3(0, 0, 0);
  pending_ = {};
}

// Without a node there is nothing to update, since AddBody reads the settings afresh. A rebuild
// takes the body out of Bullet and adds it again, which a switch between kinematic and dynamic
// needs.
void Rigidbody::PropertiesChanged(bool rebuild) {
  if (!node_) return;
  if (rebuild)
    node_->info.world->BodyKindChanged(this);
  else
    node_->info.world->BodyPropertiesChanged(this);
}

void Rigidbody::SetMass(float m) {
  if (!(m > 0) || !std::isfinite(m)) {
    Log::Error("Rigidbody::SetMass on '" + name() + "': mass must be above 0, got " + std::to_string(m));
    return;
  }
  mass_ = m;
  PropertiesChanged(false);
}

// Negative values and NaN become 0. The World turns drag into Bullet damping as 1 - e^-drag, so
// drag 1 gives about 0.632.
void Rigidbody::SetDrag(float d) {
  drag_ = std::max(0.0f, d);
  PropertiesChanged(false);
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  PropertiesChanged(false);
}

void Rigidbody::SetUseGravity(bool g) {
  if (useGravity_ == g) return;
  useGravity_ = g;
  PropertiesChanged(false);
}

void Rigidbody::SetIsKinematic(bool k) {
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  // The stored velocities are cleared here and the Bullet body's in BodyKindChanged, so no old
  // motion survives the switch.
  velocity_ = angularVelocity_ = Vec3(0, 0, 0);
  PropertiesChanged(true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  PropertiesChanged(false);
}

// Changes the rotation bits and leaves frozen position axes as they are.
void Rigidbody::SetFreezeRotation(bool freeze) {
  int bits = static_cast<int>(constraints_);
  if (freeze)
    bits |= static_cast<int>(RigidbodyConstraints::FreezeRotation);
  else
    bits &= ~static_cast<int>(RigidbodyConstraints::FreezeRotation);
  SetConstraints(static_cast<RigidbodyConstraints>(bits));
}

Vec3 Rigidbody::velocity() const {
  // While enabled, Bullet's value is the current one, because the simulation changes it; velocity_
  // then holds just the last value set.
  if (!node_) return velocity_;
  const btVector3& v = node_->body->getLinearVelocity();
  return {v.x(), v.y(), v.z()};
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!FiniteOrLog(v, *this, "SetVelocity")) return;
  velocity_ = v;
  // A kinematic body's velocity is derived from its transform's movement during the step, so a
  // value set here is not passed on.
  if (node_ && !isKinematic_) node_->body->setLinearVelocity(btVector3(v.x, v.y, v.z));
}

Vec3 Rigidbody::angularVelocity() const {
  if (!node_) return angularVelocity_;
  const btVector3& w = node_->body->getAngularVelocity();
  return {w.x(), w.y(), w.z()};
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!FiniteOrLog(w, *this, "SetAngularVelocity")) return;
  angularVelocity_ = w;
  if (node_ && !isKinematic_) node_->body->setAngularVelocity(btVector3(w.x, w.y, w.z));
}

void Rigidbody::SetInertiaTensorRotation(const Quat& q) {
  inertiaTensorRotation_ = glm::normalize(q);
}

// Nothing moves until the next step. Calls made before then add up, and those made while disabled
// wait for the first step after enabling.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (!FiniteOrLog(f, *this, "AddForce")) return;
  if (isKinematic_) return;  // kinematic bodies only move by their transform
  switch (mode) {
    case ForceMode::Force: pending_.force += f; break;
    // Bullet divides force by mass, so multiplying here cancels it: 10 on a mass of 2 is stored as
    // force 20 and accelerates by 10. VelocityChange is instead multiplied by the mass when the
    // step applies it.
    case ForceMode::Acceleration: pending_.force += f * mass_; break;
    case ForceMode::Impulse: pending_.impulse += f; break;
    case ForceMode::VelocityChange: pending_.velocityChange += f; break;
  }
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) {
  AddForce(transform()->TransformDirection(f), mode);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (!FiniteOrLog(t, *this, "AddTorque")) return;
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force: pending_.torque += t; break;
    case ForceMode::Acceleration:
      // Converted straight to a change of angular velocity, so inertia plays no part: 10 over a
      // 0.02 step adds 0.2. This counts on steps of fixedDeltaTime length.
      pending_.angularVelocityChange += t * (engine() ? engine()->clock().fixedDeltaTime : 0.02f);
      break;
    case ForceMode::Impulse: pending_.angularImpulse += t; break;
    case ForceMode::VelocityChange: pending_.angularVelocityChange += t; break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  AddForce(f, mode);
  // The lever arm starts at the transform's position, where the body's centre of mass is placed. A
  // force (0, 0, 1) applied one unit along +X gives torque (0, -1, 0), and a force at the centre
  // gives none.
  AddTorque(glm::cross(p - position(), f), mode);
}

Vec3 Rigidbody::position() const {
  return transform()->position();
}
Quat Rigidbody::rotation() const {
  return transform()->rotation();
}
// The next sync carries the move to Bullet. A kinematic body gets a velocity from it and pushes
// what it meets, while a dynamic body is teleported. MoveRotation works the same way.
void Rigidbody::MovePosition(const Vec3& p) {
  transform()->SetPosition(p);
}
void Rigidbody::MoveRotation(const Quat& q) {
  transform()->SetRotation(q);
}

}  // namespace engine
