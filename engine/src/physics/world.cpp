#include "world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine::physics_internal {
namespace {

btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

const ObjectInfo* InfoOf(const btCollisionObject* o) {
  return static_cast<const ObjectInfo*>(o->getUserPointer());
}

// Combine modes ride in each object's user index: friction in bits 0..3, bounce in bits 4..7.
int CombineIndex(const Collider* c) {
  return static_cast<int>(c->frictionCombine()) | (static_cast<int>(c->bounceCombine()) << 4);
}

btScalar Combine(int modeA, int modeB, btScalar a, btScalar b) {
  switch (static_cast<MaterialCombine>(std::max(modeA, modeB))) {
    case MaterialCombine::Average: return (a + b) * 0.5f;
    case MaterialCombine::Minimum: return std::min(a, b);
    case MaterialCombine::Multiply: return a * b;
    case MaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return Combine(a->getUserIndex() & 15, b->getUserIndex() & 15, a->getFriction(), b->getFriction());
}
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return Combine((a->getUserIndex() >> 4) & 15, (b->getUserIndex() >> 4) & 15, a->getRestitution(),
                 b->getRestitution());
}

struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return World::PairWanted(InfoOf(a), InfoOf(b), false);
  }
};

// Layers may change at any time (they are plain fields): check them every step, and drop the
// pair's contacts while the two layers ignore each other.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!World::PairWanted(InfoOf(a), InfoOf(b), true)) {
    if (pair.m_algorithm) {
      pair.m_algorithm->~btCollisionAlgorithm();
      dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    return;
  }
  if (!a->isActive() && !b->isActive()) {
    if (pair.m_algorithm) return;  // neither side moved or changed since its contacts were found: they hold
    // Both rest, but the pair has no contacts yet (its layers were just let touch again).
    InfoOf(a)->world->WakeRestingPair(InfoOf(a), InfoOf(b));
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (pair.m_algorithm) InfoOf(a)->world->CombineMaterials(*pair.m_algorithm);
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  const float eps = 1e-6f;
  if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return std::abs(std::abs(qa.dot(qb)) - 1.0f) < 1e-7f;
}

// An object's material is its collider's (a body's: its first child's); with none, the defaults.
void SetMaterial(btCollisionObject* o, const Collider* c) {
  o->setFriction(c ? c->friction() : 0.6f);
  o->setRestitution(c ? c->bounciness() : 0.0f);
  o->setUserIndex(c ? CombineIndex(c) : 0);
}

// A standalone collider's object takes its shape's pose and its collider's material.
void PoseStandalone(btCollisionObject* o, const ColliderNode& n) {
  btTransform t(ToBt(n.world.rotation), ToBt(n.world.position));
  o->setWorldTransform(t);
  o->setInterpolationWorldTransform(t);
  SetMaterial(o, n.collider);
}

float DragToDamping(float drag) {
  return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
}

// Empties a queue of components and hands on each node that is still this world's and still marked;
// what the handler queues again lands in the emptied queue.
template <class Comp, class Node, class Handle>
void DrainQueue(std::vector<Ref<Comp>>& queue, const World* world, bool Node::*mark, Handle&& handle) {
  auto taken = std::move(queue);
  queue.clear();
  for (auto& r : taken)
    if (Comp* c = r.get())
      if (Node* n = c->nodeInternal(); n && n->info.world == world && n->*mark) {
        n->*mark = false;
        handle(n);
      }
}

}  // namespace

World::World(Engine* engine) : engine_(engine) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(&NearCallback);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  filter_ = std::make_unique<PairFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(ToBt(gravity_));
  // Static colliders never move by themselves: only bodies get their bounds refreshed every step.
  dynamics_->setForceUpdateAllAabbs(false);
  // Moving proxies meet the resting tree once per step, not one query per moved body.
  broadphase_->m_deferedcollide = true;
  // The resting tree is rebuilt balanced after bulk loads; one refinement pass per step is plenty.
  broadphase_->m_fupdates = 0;
  dynamics_->getSolverInfo().m_numIterations = 6;
}

World::~World() {
  for (BodyNode* b : bodies_) {
    dynamics_->removeRigidBody(b->body.get());
    b->rb->SetNodeInternal(nullptr);
  }
  for (auto& n : colliders_) {
    if (n->placed && !n->inCompound) RemoveProxy(n.get());
    n->collider->SetNodeInternal(nullptr);
  }
  for (BodyNode* b : bodies_) delete b;
  bodies_.clear();
  colliders_.clear();
  dynamics_.reset();
  solver_.reset();
  broadphase_.reset();
  filter_.reset();
  dispatcher_.reset();
  config_.reset();
}

World& World::Install(Engine& engine) {
  return *engine.AddSystem<World>(&engine);
}

World& World::Of(Engine& engine) {
  return engine.InstalledSystem<World>("the physics world",
                                       "engine::InstallSystems(engine) or engine::InstallPhysicsSystems(engine)");
}

// ---------------------------------------------------------------- pair rules

void World::CombineMaterials(btCollisionAlgorithm& algorithm) {
  // Bullet mixes materials through process-wide callbacks; this world's rule is applied to the pair's
  // contacts right after they are found instead, so no other world or library in the process sees it.
  manifolds_.resize(0);
  algorithm.getAllContactManifolds(manifolds_);
  for (int i = 0; i < manifolds_.size(); ++i) {
    btPersistentManifold* m = manifolds_[i];
    const btScalar friction = CombinedFriction(m->getBody0(), m->getBody1());
    const btScalar restitution = CombinedRestitution(m->getBody0(), m->getBody1());
    for (int k = 0; k < m->getNumContacts(); ++k) {
      btManifoldPoint& p = m->getContactPoint(k);
      p.m_combinedFriction = friction;
      p.m_combinedRestitution = restitution;
    }
  }
}

bool World::PairWanted(const ObjectInfo* a, const ObjectInfo* b, bool checkLayers) {
  if (!a || !b) return false;
  if (a->body && a->body == b->body) return false;
  const bool ta = a->collider && a->collider->trigger;
  const bool tb = b->collider && b->collider->trigger;
  if (ta || tb) {
    if (!a->body && !b->body) return false;  // triggers need a body on one side
  } else {
    const bool da = a->body && !a->collider && !a->body->kinematic;
    const bool db = b->body && !b->collider && !b->body->kinematic;
    if (!da && !db) return false;  // nothing would move
  }
  if (checkLayers) return a->world->LayersCollide(a->world->LayerOf(a), a->world->LayerOf(b));
  return true;
}

int World::LayerOf(const ObjectInfo* info) const {
  if (info->collider) return info->collider->collider->gameObject()->layer;
  return info->body->rb->gameObject()->layer;
}

void World::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
               std::to_string(b));
    return;
  }
  if (ignore) {
    ignore_[a] |= 1u << b;
    ignore_[b] |= 1u << a;
  } else {
    ignore_[a] &= ~(1u << b);
    ignore_[b] &= ~(1u << a);
  }
}

bool World::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (ignore_[a] & (1u << b)) == 0;
}

void World::SetGravity(const Vec3& g) {
  gravity_ = g;
  dynamics_->setGravity(ToBt(g));
  for (BodyNode* b : bodies_) ApplyBodyProperties(b);
}

// ---------------------------------------------------------------- registration

BodyNode* World::FindBody(Collider* c) const {
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    auto it = entries_.find(t);
    if (it != entries_.end() && it->second.body) return it->second.body;
  }
  return nullptr;
}

void World::QueueResolve(ColliderNode* n) {
  if (n->resolveQueued) return;
  n->resolveQueued = true;
  resolveQueue_.emplace_back(n->collider);
}

void World::QueueBody(BodyNode* b, bool compoundDirty, bool poseDirty) {
  b->compoundDirty = b->compoundDirty || compoundDirty;
  b->poseDirty = b->poseDirty || poseDirty;
  b->aabbDirty = true;
  if (b->queued) return;
  b->queued = true;
  bodyQueue_.emplace_back(b->rb);
}

void World::AddCollider(Collider* c) {
  if (c->nodeInternal()) return;
  auto node = std::make_unique<ColliderNode>();
  ColliderNode* n = node.get();
  n->id = nextId_++;
  n->collider = c;
  n->transform = c->transform();
  n->info = {this, n, nullptr};
  n->slot = colliders_.size();
  colliders_.push_back(std::move(node));
  ++colliderCount_;
  c->SetNodeInternal(n);
  entries_[n->transform].colliders.push_back(n);
  c->transform()->SetWatchedInternal(true);
  // Placed at the next sync: a body on the same object may be enabled right after this collider.
  QueueResolve(n);
}

void World::RemoveCollider(Collider* c, bool touchObject) {
  ColliderNode* n = c->nodeInternal();
  if (!n || n->info.world != this) return;
  if (n->placed) Unplace(n);
  if (n->awake) awake_.erase(std::find(awake_.begin(), awake_.end(), n));
  PurgePairs(n->id);
  c->SetNodeInternal(nullptr);
  auto it = entries_.find(n->transform);
  if (it != entries_.end()) {
    auto& list = it->second.colliders;
    list.erase(std::remove(list.begin(), list.end(), n), list.end());
    if (list.empty() && !it->second.body) {
      entries_.erase(it);
      if (touchObject && c->gameObject()) c->transform()->SetWatchedInternal(false);
    }
  }
  const size_t slot = n->slot;
  std::unique_ptr<ColliderNode> doomed = std::move(colliders_[slot]);
  if (slot + 1 != colliders_.size()) {
    colliders_[slot] = std::move(colliders_.back());
    colliders_[slot]->slot = slot;
  }
  colliders_.pop_back();
  --colliderCount_;
}

void World::ColliderShapeChanged(Collider* c) {
  if (ColliderNode* n = c->nodeInternal()) QueueResolve(n);
}

void World::ColliderTriggerChanged(Collider* c) {
  if (ColliderNode* n = c->nodeInternal()) QueueResolve(n);
}

void World::AddBody(Rigidbody* rb) {
  if (rb->nodeInternal()) return;
  auto* b = new BodyNode();
  b->id = nextId_++;
  b->rb = rb;
  b->transform = rb->transform();
  b->info = {this, nullptr, b};
  b->kinematic = rb->isKinematic();
  b->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, &b->empty);
  b->body = std::make_unique<btRigidBody>(ci);
  b->body->setUserPointer(&b->info);
  b->slot = bodies_.size();
  bodies_.push_back(b);
  rb->SetNodeInternal(b);
  entries_[b->transform].body = b;
  rb->transform()->SetWatchedInternal(true);
  ApplyBodyProperties(b);
  SetBodyPoseFromTransform(b, true);
  if (!b->kinematic) {
    b->body->setLinearVelocity(ToBt(rb->storedVelocityInternal()));
    b->body->setAngularVelocity(ToBt(rb->storedAngularVelocityInternal()));
  }
  AddBodyToBullet(b);
  // Colliders below may now belong to this body.
  rb->gameObject()->VisitInternal(
      [&](GameObject* g) {
        auto it = entries_.find(g->transform());
        if (it != entries_.end())
          for (ColliderNode* n : it->second.colliders) QueueResolve(n);
        return true;
      },
      false);
}

void World::RemoveBody(Rigidbody* rb, bool touchObject) {
  BodyNode* b = rb->nodeInternal();
  if (!b || b->info.world != this) return;
  dynamics_->removeRigidBody(b->body.get());
  for (ColliderNode* n : b->children) {
    n->inCompound = false;
    n->placed = false;
    n->body = nullptr;
    n->shape.reset();
    QueueResolve(n);
  }
  for (ColliderNode* n : b->triggers) {
    RemoveProxy(n);
    n->placed = false;
    n->body = nullptr;
    n->info.body = nullptr;
    QueueResolve(n);
  }
  rb->SetNodeInternal(nullptr);
  auto it = entries_.find(b->transform);
  if (it != entries_.end()) {
    it->second.body = nullptr;
    if (it->second.colliders.empty()) {
      entries_.erase(it);
      if (touchObject && rb->gameObject()) rb->transform()->SetWatchedInternal(false);
    }
  }
  const size_t slot = b->slot;
  if (slot + 1 != bodies_.size()) {
    bodies_[slot] = bodies_.back();
    bodies_[slot]->slot = slot;
  }
  bodies_.pop_back();
  delete b;
}

void World::BodyPropertiesChanged(Rigidbody* rb) {
  if (BodyNode* b = rb->nodeInternal()) {
    WakeBody(b);
    ApplyBodyProperties(b);
  }
}

void World::BodyKindChanged(Rigidbody* rb) {
  BodyNode* b = rb->nodeInternal();
  if (!b || b->kinematic == rb->isKinematic()) return;
  dynamics_->removeRigidBody(b->body.get());
  b->kinematic = rb->isKinematic();
  ApplyBodyProperties(b);
  SetBodyPoseFromTransform(b, true);
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  AddBodyToBullet(b);
}

void World::AddBodyToBullet(BodyNode* b) {
  btRigidBody* body = b->body.get();
  body->setFlags(BT_DISABLE_WORLD_GRAVITY);  // and no gyroscopic terms
  dynamics_->addRigidBody(body, 1, -1);
  WakeBody(b);
  ApplyBodyProperties(b);
}

// Bullet's own sleeping is off: a dynamic body is always awake (its resting jitter is part of the
// game), a kinematic body sleeps after a whole step without a change and wakes at the next one.
// Asleep, Bullet neither derives its velocity again (the one it keeps is what a still step gives)
// nor recomputes its bounds, and the pairs it forms with resting colliders (triggers: it has no
// contact with a static one) keep the contacts last found.
void World::WakeBody(BodyNode* b) {
  b->still = false;
  b->body->forceActivationState(DISABLE_DEACTIVATION);
}

// Static colliders and triggers rest unless placed or changed: awake for the next step, so their
// pairs with resting bodies are looked at again.
void World::WakeStandalone(ColliderNode* n) {
  n->object->forceActivationState(ACTIVE_TAG);
  if (n->awake) return;
  n->awake = true;
  awake_.push_back(n);
}

void World::WakeRestingPair(const ObjectInfo* a, const ObjectInfo* b) {
  for (const ObjectInfo* side : {a, b}) {
    if (side->collider && side->collider->object)
      WakeStandalone(side->collider);
    else if (side->body)
      WakeBody(side->body);
  }
}

void World::SleepStill() {
  for (BodyNode* b : bodies_)
    if (b->kinematic && b->still) b->body->forceActivationState(ISLAND_SLEEPING);
  for (ColliderNode* n : awake_) {
    n->awake = false;
    n->object->forceActivationState(ISLAND_SLEEPING);
  }
  awake_.clear();
}

void World::ApplyBodyProperties(BodyNode* b) {
  Rigidbody* rb = b->rb;
  btRigidBody* body = b->body.get();
  if (b->kinematic) {
    body->setMassProps(0, btVector3(0, 0, 0));
  } else {
    const float m = rb->mass();
    btVector3 inertia(m, m, m);
    inertia *= 1.0f / 6.0f;  // a point mass without colliders turns like a unit cube
    if (!b->children.empty()) body->getCollisionShape()->calculateLocalInertia(m, inertia);
    body->setMassProps(m, inertia);  // also sets or clears the static flag
  }
  int flags = body->getCollisionFlags();
  if (b->kinematic)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->updateInertiaTensor();
  const RigidbodyConstraints c = rb->constraints();
  auto factor = [&](RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return btVector3(HasConstraint(c, x) ? 0 : 1, HasConstraint(c, y) ? 0 : 1, HasConstraint(c, z) ? 0 : 1);
  };
  body->setLinearFactor(factor(RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                               RigidbodyConstraints::FreezePositionZ));
  body->setAngularFactor(factor(RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                                RigidbodyConstraints::FreezeRotationZ));
  body->setDamping(DragToDamping(rb->drag()), DragToDamping(rb->angularDrag()));
  body->setGravity(rb->useGravity() && !b->kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
  SetMaterial(body, b->children.empty() ? nullptr : b->children.front()->collider);
}

// ---------------------------------------------------------------- placement

void World::AddProxy(ColliderNode* n) {
  // Standalone colliders live in the broadphase only, not in Bullet's object list: the world's
  // per-object passes (bounds, kinematic state, islands) then never visit the house's walls.
  btCollisionObject* o = n->object.get();
  btVector3 mn, mx;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
  // Born with the contact margin the world's own bounds update would add: no second insertion.
  const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  o->setBroadphaseHandle(broadphase_->createProxy(mn - margin, mx + margin, o->getCollisionShape()->getShapeType(), o,
                                                  1, -1, dispatcher_.get()));
  ++proxiesSinceOptimize_;
}

void World::AddNewProxies() {
  // Bullet's tree grows by insertion without rebalancing, and a house lists its boxes wall by wall:
  // inserted in that order the tree degenerates into a list. Bit-reversed order spreads every batch
  // over the whole house, so the tree stays shallow while it grows.
  const size_t count = newProxies_.size();
  int bits = 0;
  while ((size_t{1} << bits) < count) ++bits;
  for (size_t i = 0; i < (size_t{1} << bits); ++i) {
    size_t r = 0;
    for (int k = 0; k < bits; ++k)
      if ((i >> k) & 1) r |= size_t{1} << (bits - 1 - k);
    if (r >= count) continue;
    ColliderNode* n = newProxies_[r];
    if (n->placed && !n->inCompound && n->object && !n->object->getBroadphaseHandle()) AddProxy(n);
  }
  newProxies_.clear();
}

void World::RemoveProxy(ColliderNode* n) {
  btCollisionObject* o = n->object.get();
  if (btBroadphaseProxy* p = o->getBroadphaseHandle()) {
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(p, dispatcher_.get());
    broadphase_->destroyProxy(p, dispatcher_.get());
    o->setBroadphaseHandle(nullptr);
  }
}

void World::OptimizeBroadphase() {
  // Bulk-added colliders sit in the broadphase's moving set, inserted one by one: settle them into
  // the resting set (two passes) and rebuild both trees balanced, so rays stay cheap.
  broadphase_->calculateOverlappingPairs(dispatcher_.get());
  broadphase_->calculateOverlappingPairs(dispatcher_.get());
  // Bullet's own optimize() pairs up to 128 leaves at a time by an exhaustive search (cubic: ~20 ms
  // for a 2,000-box house); splitting down to 8 leaves builds as good a tree for rays in ~1 ms.
  constexpr int kBottomUpLeaves = 8;
  for (btDbvt& set : broadphase_->m_sets) set.optimizeTopDown(kBottomUpLeaves);
  // Bullet would go on refining the resting tree one leaf per step for as many steps as it has
  // leaves; the rebuilt tree needs none of it.
  broadphase_->m_fixedleft = 0;
  proxiesSinceOptimize_ = 0;
}

void World::ComputeLocal(ColliderNode* n, btTransform& local) const {
  Transform* bt = n->body->rb->transform();
  const Quat inv = glm::inverse(bt->rotation());
  const Vec3 p = inv * (n->world.position - bt->position());
  const Quat r = glm::normalize(inv * n->world.rotation);
  local = btTransform(ToBt(r), ToBt(p));
}

void World::Resolve(ColliderNode* n) {
  BodyNode* want = FindBody(n->collider);
  const bool trig = n->collider->isTrigger();
  if (n->placed && want == n->body && trig == n->trigger) {
    UpdateCollider(n);
    return;
  }
  if (n->placed) Unplace(n);
  n->body = want;
  n->trigger = trig;
  Place(n);
}

void World::Place(ColliderNode* n) {
  WorldShape& ws = n->world;
  ws.kind = n->collider->kind();
  n->collider->ComputeWorldShapeInternal(ws.position, ws.rotation, ws.dims);
  n->shape = MakeBulletShape(ws);
  n->info = {this, n, n->body};
  if (n->body && !n->trigger) {
    ComputeLocal(n, n->local);
    n->body->children.push_back(n);
    n->inCompound = true;
    QueueBody(n->body, true, false);
  } else {
    if (!n->object) n->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = n->object.get();
    o->setCollisionShape(n->shape.get());
    o->setUserPointer(&n->info);
    int flags = n->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (n->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    PoseStandalone(o, *n);
    WakeStandalone(n);
    newProxies_.push_back(n);
    if (n->body) n->body->triggers.push_back(n);
  }
  n->placed = true;
}

void World::Unplace(ColliderNode* n) {
  if (n->inCompound) {
    auto& ch = n->body->children;
    ch.erase(std::remove(ch.begin(), ch.end(), n), ch.end());
    n->body->retired.push_back(std::move(n->shape));
    QueueBody(n->body, true, false);
    n->inCompound = false;
  } else if (n->object) {
    RemoveProxy(n);
    if (n->body) {
      auto& tr = n->body->triggers;
      tr.erase(std::remove(tr.begin(), tr.end(), n), tr.end());
    }
  }
  n->placed = false;
}

void World::CleanPairs(btCollisionObject* o) {
  if (o->getBroadphaseHandle())
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), dispatcher_.get());
}

void World::UpdateCollider(ColliderNode* n) {
  WorldShape ws;
  ws.kind = n->collider->kind();
  n->collider->ComputeWorldShapeInternal(ws.position, ws.rotation, ws.dims);
  const bool dimsChanged = !SameDims(ws, n->world);
  n->world = ws;
  if (n->inCompound) {
    BodyNode* b = n->body;
    if (n == b->children.front()) SetMaterial(b->body.get(), n->collider);
    btTransform local;
    ComputeLocal(n, local);
    if (dimsChanged) {
      b->retired.push_back(std::move(n->shape));
      n->shape = MakeBulletShape(ws);
      n->local = local;
      QueueBody(b, true, false);
    } else if (!SameTransform(local, n->local)) {
      n->local = local;
      if (b->direct) {
        QueueBody(b, true, false);  // no longer centred: needs the compound
      } else if (!b->compoundDirty) {
        auto& ch = b->children;
        const int index = static_cast<int>(std::find(ch.begin(), ch.end(), n) - ch.begin());
        b->compound->updateChildTransform(index, local, true);
        QueueBody(b, false, false);
      }
    }
    return;
  }
  btCollisionObject* o = n->object.get();
  if (dimsChanged) {
    n->shape = MakeBulletShape(ws);
    o->setCollisionShape(n->shape.get());
    CleanPairs(o);
  }
  PoseStandalone(o, *n);
  dynamics_->updateSingleAabb(o);
  WakeStandalone(n);
}

void World::RebuildCompound(BodyNode* b) {
  btCompoundShape* cs = b->compound.get();
  while (cs->getNumChildShapes() > 0) cs->removeChildShapeByIndex(cs->getNumChildShapes() - 1);
  for (ColliderNode* n : b->children)
    if (!n->shape) n->shape = MakeBulletShape(n->world);
  b->direct = b->children.size() == 1 && SameTransform(b->children.front()->local, btTransform::getIdentity());
  btCollisionShape* shape = &b->empty;
  if (b->direct) {
    shape = b->children.front()->shape.get();
  } else if (!b->children.empty()) {
    for (ColliderNode* n : b->children) cs->addChildShape(n->local, n->shape.get());
    shape = cs;
  }
  b->body->setCollisionShape(shape);
  b->retired.clear();
  ApplyBodyProperties(b);
  CleanPairs(b->body.get());
  b->compoundDirty = false;
}

void World::SetBodyPoseFromTransform(BodyNode* b, bool teleport) {
  Transform* t = b->rb->transform();
  btTransform pose(ToBt(t->rotation()), ToBt(t->position()));
  if (b->kinematic && !teleport) {
    b->body->setWorldTransform(pose);  // the step derives the push velocity from the move
  } else {
    b->body->setCenterOfMassTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
  }
}

void World::UpdateBody(BodyNode* b) {
  WakeBody(b);
  if (b->compoundDirty) RebuildCompound(b);
  if (b->poseDirty && b->rb->transform()->versionInternal() != b->writtenVersion)
    SetBodyPoseFromTransform(b, !b->kinematic);
  b->poseDirty = false;
  if (b->aabbDirty && b->body->getBroadphaseHandle()) dynamics_->updateSingleAabb(b->body.get());
  b->aabbDirty = false;
}

void World::MarkChanged(const Transform* t) {
  auto it = entries_.find(t);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  // A body whose transform is as its last step left it: its own solid colliders are unchanged too.
  const bool untouched = e.body && e.body->writtenVersion == t->versionInternal();
  if (e.body && !untouched) QueueBody(e.body, false, true);
  for (ColliderNode* n : e.colliders)
    if (!(untouched && n->inCompound && n->body == e.body)) QueueResolve(n);
}

void World::Sync() {
  if (syncing_) return;
  syncing_ = true;
  for (auto& r : engine_->TakeChangedTransformsInternal())
    if (Transform* t = r.get()) MarkChanged(t);
  // Colliders first (they may join or leave compounds), then the bodies they changed.
  while (!resolveQueue_.empty()) {
    DrainQueue(resolveQueue_, this, &ColliderNode::resolveQueued, [this](ColliderNode* n) { Resolve(n); });
    AddNewProxies();
  }
  DrainQueue(bodyQueue_, this, &BodyNode::queued, [this](BodyNode* b) { UpdateBody(b); });
  if (proxiesSinceOptimize_ >= 64) OptimizeBroadphase();
  syncing_ = false;
}

// ---------------------------------------------------------------- step

void World::ApplyPendingForces() {
  for (BodyNode* b : bodies_) {
    auto& p = b->rb->pendingInternal();
    if (b->kinematic) {
      btRigidBody* body = b->body.get();
      if (body->isActive()) {
        // Not moved since the last step: the velocity this step derives is the one it keeps asleep.
        b->still = body->getWorldTransform() == body->getInterpolationWorldTransform();
      } else if (btBroadphaseProxy* proxy = body->getBroadphaseHandle()) {
        // Asleep, it still keeps its place among the broadphase's moving entries, as when Bullet
        // refreshed its bounds every step: settled into the resting tree it would change the order
        // in which new pairs are met, so the order contacts are solved in, and the game with it.
        broadphase_->setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher_.get());
      }
    }
    if (!b->kinematic) {
      btRigidBody* body = b->body.get();
      body->applyCentralForce(ToBt(p.force));
      body->applyTorque(ToBt(p.torque));
      body->applyCentralImpulse(ToBt(p.impulse + p.velocityChange * b->rb->mass()));
      body->applyTorqueImpulse(ToBt(p.angularImpulse));
      body->setAngularVelocity(body->getAngularVelocity() + ToBt(p.angularVelocityChange) * body->getAngularFactor());
    }
    p = {};
  }
}

void World::WriteBack() {
  for (BodyNode* b : bodies_) {
    if (b->kinematic) continue;
    const btTransform& t = b->body->getWorldTransform();
    Transform* tr = b->rb->transform();
    tr->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    b->writtenVersion = tr->versionInternal();
    dynamics_->updateSingleAabb(b->body.get());
  }
}

void World::Step(float dt) {
  if (dt <= 0) return;
  Sync();
  ApplyPendingForces();
  dynamics_->stepSimulation(dt, 0);
  WriteBack();
  SleepStill();
  UpdateTriggers();
}

void World::PurgePairs(std::uint64_t id) {
  pairs_.erase(
      std::remove_if(pairs_.begin(), pairs_.end(), [id](const TriggerPair& p) { return p.a == id || p.b == id; }),
      pairs_.end());
}

void World::UpdateTriggers() {
  std::vector<TriggerPair> now;
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const ObjectInfo* ia = InfoOf(m->getBody0());
    const ObjectInfo* ib = InfoOf(m->getBody1());
    if (!ia || !ib) continue;
    const bool ta = ia->collider && ia->collider->trigger;
    const bool tb = ib->collider && ib->collider->trigger;
    if (!ta && !tb) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > 0) continue;  // close, not overlapping
      auto side = [](const ObjectInfo* info, int index) -> ColliderNode* {
        if (info->collider) return info->collider;
        auto& ch = info->body->children;
        if (info->body->direct) return ch.empty() ? nullptr : ch.front();
        return index >= 0 && index < static_cast<int>(ch.size()) ? ch[static_cast<size_t>(index)] : nullptr;
      };
      ColliderNode* a = side(ia, pt.m_index0);
      ColliderNode* b = side(ib, pt.m_index1);
      if (!a || !b || a == b) continue;
      if (a->id > b->id) std::swap(a, b);
      now.push_back({a->id, b->id, a->collider, b->collider});
    }
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());

  std::vector<TriggerPair> exits, enters;
  std::set_difference(pairs_.begin(), pairs_.end(), now.begin(), now.end(), std::back_inserter(exits));
  std::set_difference(now.begin(), now.end(), pairs_.begin(), pairs_.end(), std::back_inserter(enters));
  pairs_ = std::move(now);
  if (exits.empty() && enters.empty()) return;

  // Callbacks may disable, destroy or create colliders: every call re-checks that both sides are
  // still the colliders the pair was made of.
  auto valid = [](const Ref<Collider>& c, std::uint64_t id) {
    Collider* p = c.get();
    return p && p->nodeInternal() && p->nodeInternal()->id == id;
  };
  auto deliver = [&](const TriggerPair& p, bool enter) {
    auto sendTo = [&](const Ref<Collider>& self, std::uint64_t selfId, const Ref<Collider>& other,
                      std::uint64_t otherId) {
      if (!valid(self, selfId) || !valid(other, otherId)) return;
      std::vector<GameObject*> objects{self->gameObject()};
      if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
        objects.push_back(rb->gameObject());
      std::vector<Ref<Component>> receivers;
      for (GameObject* g : objects)
        for (auto& c : g->components()) receivers.emplace_back(c.get());
      for (auto& r : receivers) {
        Component* c = r.get();
        if (!c || c->destroyed()) continue;
        Collider* o = other.get();
        if (!o) return;
        if (enter)
          c->OnTriggerEnter(o);
        else
          c->OnTriggerExit(o);
      }
    };
    sendTo(p.ca, p.a, p.cb, p.b);
    sendTo(p.cb, p.b, p.ca, p.a);
  };
  for (auto& p : exits) deliver(p, false);
  for (auto& p : enters) deliver(p, true);
}

}  // namespace engine::physics_internal
