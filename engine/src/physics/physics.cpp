/*
 * Answers ray and sphere queries on the colliders of a World, and forwards the static Physics
 * calls to the current engine's World. A query first syncs changed transforms, then the Bullet
 * broadphase picks the objects whose bounds may match, and the colliders that pass the trigger and
 * layer filter get an exact shape test. The query structs carry the input into the broadphase
 * callbacks and gather the results. With no current engine, the Physics getters and queries return
 * defaults or nothing, and the setters do nothing.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "world.hpp"

namespace engine {
namespace physics_internal {
namespace {

constexpr float kFarthest = 1e5f;  // an endless ray still needs an end for the broadphase

// The layer is read from the game object at query time, so a changed layer counts at once. The
// range check must come before the shift, because shifting by a negative count or by 32 and more
// is undefined.
bool LayerIn(const ColliderNode* n, int mask) {
  const int layer = n->collider->gameObject()->layer;
  return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

// Calls test on each collider of a broadphase object that passes the trigger and layer filter; a body's
// proxy stands for all of its child colliders.
template <class Test>
void VisitColliders(const btBroadphaseProxy* proxy, int mask, bool triggers, Test&& test) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
  if (!info) return;
  auto visit = [&](const ColliderNode* n) {
    if (n->trigger && !triggers) return;
    if (!LayerIn(n, mask)) return;
    test(n);
  };
  // The collider must be tested first: a trigger that belongs to a body has both pointers set, and
  // its proxy stands for the trigger alone. A body's children are its solid colliders.
  if (info->collider)
    visit(info->collider);
  else if (info->body)
    for (ColliderNode* n : info->body->children) visit(n);
}

// Visits the colliders of every broadphase object the ray's box sweep meets.
struct RayQuery final : btBroadphaseRayCallback {
  Vec3 origin, dir;
  float maxDistance = 0;
  int mask = 0;
  bool triggers = true;
  // Null keeps the nearest hit in best; otherwise every hit is appended here.
  std::vector<RaycastHit>* all = nullptr;
  RaycastHit best;
  bool found = false;

  bool process(const btBroadphaseProxy* proxy) override {
    VisitColliders(proxy, mask, triggers, [this](const ColliderNode* n) { Test(n); });
    // A hit does not end the search, because objects arrive in tree order and a later one may be
    // nearer.
    return true;
  }

  void Test(const ColliderNode* n) {
    ShapeRayHit h;
    // In nearest mode the limit shrinks to the best distance so far: after a hit at 3, RayShape
    // itself turns down a shape at 5. A tie passes that limit but fails the strict comparison
    // below, so the first one found stays.
    const float limit = (!all && found) ? best.distance : maxDistance;
    if (!RayShape(n->world, origin, dir, limit, &h)) return;
    RaycastHit r;
    r.point = origin + dir * h.distance;
    r.normal = h.normal;
    r.distance = h.distance;
    r.collider = n->collider;
    if (all) {
      all->push_back(r);
    } else if (!found || h.distance < best.distance) {
      best = r;
      found = true;
    }
  }
};

// The broadphase compares boxes, so its candidates can still miss the sphere. With radius 1 around
// the origin, a tiny collider at (0.9, 0.9, 0) is inside the box but about 1.27 away, and
// OverlapsSphere drops it.
struct BoxQuery final : btBroadphaseAabbCallback {
  Vec3 center;
  float radius = 0;
  int mask = 0;
  bool triggers = true;
  std::vector<Collider*> out;

  bool process(const btBroadphaseProxy* proxy) override {
    VisitColliders(proxy, mask, triggers, [this](const ColliderNode* n) {
      if (OverlapsSphere(n->world, center, radius)) out.push_back(n->collider);
    });
    return true;
  }
};

// Checks the input and fills the query along with the end points for rayTest. On false the query
// is not ready and must not be run.
bool PrepareRay(RayQuery& q, const Vec3& origin, const Vec3& direction, float maxDistance, int mask, bool triggers,
                btVector3& from, btVector3& to) {
  const float len = glm::length(direction);
  // The comparisons are negated so that NaN fails them as well. A zero direction is refused since
  // it cannot be normalised; an infinite maxDistance passes and is capped on the way in.
  if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0)) return false;
  q.origin = origin;
  q.dir = direction / len;
  q.maxDistance = std::min(maxDistance, kFarthest);
  q.mask = mask;
  q.triggers = triggers;
  for (int i = 0; i < 3; ++i) {
    // The broadphase's box test multiplies by these inverses, so a zero component gets a huge
    // value instead of a division by zero. The sign tells it which face of a box the ray meets
    // first on that axis.
    q.m_rayDirectionInverse[i] = q.dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / q.dir[i];
    q.m_signs[i] = q.m_rayDirectionInverse[i] < 0;
  }
  // The broadphase cut is strict: reach a little further and let the exact test apply the limit.
  const float reach = q.maxDistance + 1e-3f + q.maxDistance * 1e-4f;
  // For maxDistance 100 the reach is 100 + 0.001 + 0.01 = 100.011, and RayShape still turns down
  // anything beyond 100.
  q.m_lambda_max = reach;
  from = btVector3(origin.x, origin.y, origin.z);
  const Vec3 end = origin + q.dir * reach;
  to = btVector3(end.x, end.y, end.z);
  return true;
}

}  // namespace

// The hit argument may be null and is written only when something was hit.
bool World::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int mask,
                    QueryTriggerInteraction q) {
  // Transforms moved since the last step reach the broadphase here; without this the ray would
  // meet colliders at their old places.
  Sync();
  RayQuery query;
  btVector3 from, to;
  // UseGlobal follows the world's own setting, while an explicit choice overrides it.
  const bool triggers =
      q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  if (!PrepareRay(query, origin, direction, maxDistance, mask, triggers, from, to)) return false;
  broadphase_->rayTest(from, to, query);
  if (query.found && hit) *hit = query.best;
  return query.found;
}

std::vector<RaycastHit> World::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int mask,
                                          QueryTriggerInteraction q) {
  Sync();
  std::vector<RaycastHit> out;
  RayQuery query;
  // Setting this before the ray test switches the query from nearest hit to all hits, each tested
  // against the full distance.
  query.all = &out;
  btVector3 from, to;
  const bool triggers =
      q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  if (!PrepareRay(query, origin, direction, maxDistance, mask, triggers, from, to)) return out;
  broadphase_->rayTest(from, to, query);
  // Hits were gathered in tree order. The stable sort keeps that order among equal distances.
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

std::vector<Collider*> World::OverlapSphere(const Vec3& center, float radius, int mask, QueryTriggerInteraction q) {
  Sync();
  BoxQuery query;
  // Negative, NaN and infinite radii find nothing. Radius 0 is allowed and asks which colliders
  // contain the point.
  if (!(radius >= 0) || !std::isfinite(radius)) return {};
  query.center = center;
  query.radius = radius;
  query.mask = mask;
  query.triggers =
      q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  const btVector3 c(center.x, center.y, center.z), r(radius, radius, radius);
  broadphase_->aabbTest(c - r, c + r, query);
  return query.out;
}

}  // namespace physics_internal

using physics_internal::World;

namespace {
// With no engine there is nothing to query; an engine without its world is a programmer error.
World* CurrentWorld() {
  Engine* e = Engine::Current();
  return e ? &World::Of(*e) : nullptr;
}
}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  World* w = CurrentWorld();
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  World* w = CurrentWorld();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  World* w = CurrentWorld();
  return w ? w->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

Vec3 Physics::gravity() {
  World* w = CurrentWorld();
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

// The World also rewrites each body's own gravity, because bodies are added with Bullet's world
// gravity turned off. Kinematic bodies and those with useGravity off stay at zero.
void Physics::SetGravity(const Vec3& g) {
  if (World* w = CurrentWorld()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
  World* w = CurrentWorld();
  return w ? w->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool v) {
  if (World* w = CurrentWorld()) w->queriesHitTriggers = v;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (World* w = CurrentWorld()) w->IgnoreLayerCollision(a, b, ignore);
}

// Layers outside 0..31 count as colliding, so this reports false for them, as it does with no
// engine.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  World* w = CurrentWorld();
  return w && !w->LayersCollide(a, b);
}

// Queries and Simulate sync by themselves; calling this does that work earlier.
void Physics::SyncTransforms() {
  if (World* w = CurrentWorld()) w->Sync();
}

// Runs one step of length dt, not split into substeps; a dt of 0 or less does nothing. Trigger
// enter and exit callbacks run before this returns, so they may change the scene during the call.
void Physics::Simulate(float dt) {
  if (World* w = CurrentWorld()) w->Step(dt);
}

int Physics::colliderCountInternal() {
  World* w = CurrentWorld();
  return w ? w->colliderCount() : 0;
}

int Physics::bodyCountInternal() {
  World* w = CurrentWorld();
  return w ? w->bodyCount() : 0;
}

}  // namespace engine
