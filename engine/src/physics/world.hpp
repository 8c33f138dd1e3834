#pragma once
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"
#include "shapes.hpp"

namespace engine::physics_internal {

class World;
struct ColliderNode;
struct BodyNode;

/// What a Bullet object stands for (its user pointer): a standalone collider (static or trigger, maybe
/// moving with a body), or a body whose compound holds its solid colliders.
struct ObjectInfo {
  World* world = nullptr;
  ColliderNode* collider = nullptr;
  BodyNode* body = nullptr;
};

/// A collider in the world. Lives exactly while its component is enabled and active.
struct ColliderNode {
  std::uint64_t id = 0;
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  ///< its object's, as registered (a map key, maybe stale in destructors)
  BodyNode* body = nullptr;              ///< the body it moves with; null: static
  bool trigger = false;                  ///< trigger flag as placed
  bool placed = false;
  bool inCompound = false;
  bool poseDirty = false;
  bool resolveQueued = false;
  bool awake = false;  ///< standalone: placed or changed since the last step, its pairs are looked at again
  std::unique_ptr<btCollisionObject> object;  ///< standalone colliders only
  std::unique_ptr<btCollisionShape> shape;
  ObjectInfo info;
  WorldShape world;                                ///< shape as it stands (rays and overlaps test this)
  btTransform local = btTransform::getIdentity();  ///< pose in its body's frame (compound children)
  size_t slot = 0;                                 ///< index in World::colliders_
};

/// A rigid body in the world. Lives exactly while its component is enabled and active.
struct BodyNode {
  std::uint64_t id = 0;
  Rigidbody* rb = nullptr;
  const Transform* transform = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;                   // a body without solid colliders is a point mass
  std::vector<ColliderNode*> children;  ///< compound children, in child order
  std::vector<ColliderNode*> triggers;  ///< trigger colliders moving with it
  ObjectInfo info;
  bool kinematic = false;
  bool direct = false;  ///< one centred collider: its shape is the body's, no compound in between
  bool compoundDirty = false;
  bool aabbDirty = false;
  bool poseDirty = false;
  bool queued = false;
  bool still = false;  ///< kinematic: its pose did not change over the step being run
  std::vector<std::unique_ptr<btCollisionShape>> retired;  ///< shapes the compound holds until rebuilt
  std::uint64_t writtenVersion = ~std::uint64_t{0};        ///< transform version right after the last write-back
  size_t slot = 0;                                         ///< index in World::bodies_
};

/// The Bullet world of one engine, run as an engine system after every fixed-step pass.
class World final : public EngineSystem {
 public:
  explicit World(Engine* engine);
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Install(Engine& engine);  ///< once; later calls return the same one
  static World& Of(Engine& engine);       ///< the installed one (a missing one is an error)

  void AddCollider(Collider* c);
  /// `touchObject` false from destructors: the object may be half torn down.
  void RemoveCollider(Collider* c, bool touchObject = true);
  void ColliderShapeChanged(Collider* c);
  void ColliderTriggerChanged(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb, bool touchObject = true);
  void BodyPropertiesChanged(Rigidbody* rb);
  void BodyKindChanged(Rigidbody* rb);  ///< kinematic flag flipped

  void Sync();
  void Step(float dt);

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int mask,
               QueryTriggerInteraction q);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int mask,
                                     QueryTriggerInteraction q);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int mask, QueryTriggerInteraction q);

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);
  bool queriesHitTriggers = true;
  std::array<std::string, 32> layerNames;  ///< names given to layers 10..31 in this engine
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const;

  int colliderCount() const { return colliderCount_; }
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  btDiscreteDynamicsWorld* bulletWorld() { return dynamics_.get(); }

  void OnFixedStep(float dt) override { Step(dt); }

  // Pair rules shared by the broadphase filter and the per-step check.
  static bool PairWanted(const ObjectInfo* a, const ObjectInfo* b, bool checkLayers);
  /// Wakes both sides of a pair for the step being run, so it is looked at although neither moved.
  void WakeRestingPair(const ObjectInfo* a, const ObjectInfo* b);
  /// Sets the combined friction and bounciness of a pair's contacts by the colliders' combine modes.
  void CombineMaterials(btCollisionAlgorithm& algorithm);

 private:
  struct TriggerPair {
    std::uint64_t a = 0, b = 0;  // a < b
    Ref<Collider> ca, cb;
    bool operator<(const TriggerPair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const TriggerPair& o) const { return a == o.a && b == o.b; }
  };

  BodyNode* FindBody(Collider* c) const;
  void QueueResolve(ColliderNode* n);
  void QueueBody(BodyNode* b, bool compoundDirty, bool poseDirty);
  void MarkChanged(const Transform* t);
  void AddProxy(ColliderNode* n);
  void AddNewProxies();  ///< broadphase entries for the colliders placed standalone since the last call
  void RemoveProxy(ColliderNode* n);
  void OptimizeBroadphase();
  void Resolve(ColliderNode* n);
  void Place(ColliderNode* n);
  void Unplace(ColliderNode* n);
  void UpdateCollider(ColliderNode* n);
  void UpdateBody(BodyNode* b);
  void RebuildCompound(BodyNode* b);
  void ApplyBodyProperties(BodyNode* b);
  void AddBodyToBullet(BodyNode* b);
  void SetBodyPoseFromTransform(BodyNode* b, bool teleport);
  void WakeBody(BodyNode* b);
  void WakeStandalone(ColliderNode* n);
  void SleepStill();
  void ComputeLocal(ColliderNode* n, btTransform& local) const;
  void ApplyPendingForces();
  void WriteBack();
  void UpdateTriggers();
  void PurgePairs(std::uint64_t id);
  void CleanPairs(btCollisionObject* o);
  int LayerOf(const ObjectInfo* info) const;

  Engine* engine_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  // Physics components by their object's transform: finds what a moved transform carries.
  struct Entry {
    BodyNode* body = nullptr;
    std::vector<ColliderNode*> colliders;
  };
  std::unordered_map<const Transform*, Entry> entries_;
  std::vector<std::unique_ptr<ColliderNode>> colliders_;  // owned; unordered
  std::vector<BodyNode*> bodies_;                         // owned
  std::vector<Ref<Collider>> resolveQueue_;
  std::vector<Ref<Rigidbody>> bodyQueue_;
  btManifoldArray manifolds_;               // scratch for CombineMaterials
  std::vector<ColliderNode*> newProxies_;   // placed standalone during this sync, no broadphase entry yet
  std::vector<ColliderNode*> awake_;        // standalone colliders awake for the next step
  std::vector<TriggerPair> pairs_;          // sorted: overlapping trigger pairs after the last step
  std::array<std::uint32_t, 32> ignore_{};  // bit b of ignore_[a]: layers a and b do not touch
  Vec3 gravity_{0, -9.81f, 0};
  std::uint64_t nextId_ = 1;
  int colliderCount_ = 0;
  int proxiesSinceOptimize_ = 0;
  bool syncing_ = false;
};

}  // namespace engine::physics_internal
