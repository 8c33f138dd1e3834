/*
 * Advances the clocks, calls components and systems in a fixed order each frame, and owns the
 * scenes with their object trees. Scenes and parents hold their objects through unique pointers,
 * while the start, destruction and lookup lists keep Ref handles that are tested before use.
 * Destruction has two halves: the callbacks run and the target is killed, then its memory waits in
 * the graveyard until no destruction is left on the stack. Structural changes raise
 * structureVersion_, which decides whether a cached lookup still holds. Shutdown unloads the
 * scenes before it destroys the systems they may use.
 */
#include "engine/core/engine.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/core/check.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_source.hpp"
#include "timer_queue.hpp"

namespace engine {
namespace {
// The routing of the static conveniences (Time, Random, Device, ...) to an engine, not state of one:
// engines alive in creation order, and the one running a frame or its shutdown, which wins.
std::vector<Engine*> g_alive;
Engine* g_running = nullptr;

// Makes an engine current while it runs game code, so two live engines never read each other's
// clock, random source or device records.
class RunningScope {
 public:
  // Scopes nest. If engine A's Update runs a frame of engine B, Current() gives B during that
  // frame and A again afterwards.
  explicit RunningScope(Engine* e) : previous_(g_running) { g_running = e; }
  ~RunningScope() { g_running = previous_; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  Engine* previous_;
};
}  // namespace

// The seed is read from config_, since the parameter has been moved from by then. Members are
// initialised in declaration order, so config_ must stay declared ahead of random_.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  g_alive.push_back(this);
  screenWidth_ = config_.screenWidth;
  screenHeight_ = config_.screenHeight;
  timers_ = std::make_unique<TimerQueue>(clock_);
}

Engine::~Engine() {
  // Runs while the engine is still listed in g_alive. If it was already shut down, this returns at
  // once.
  Shutdown();
  std::erase(g_alive, this);
  if (g_running == this) g_running = nullptr;
}

// With A created before B, code outside a frame gets B, code inside A's frame gets A, and once B
// is destroyed A is the answer again.
Engine* Engine::Current() {
  if (g_running) return g_running;
  return g_alive.empty() ? nullptr : g_alive.back();
}
Engine& Engine::Get() {
  Engine* e = Current();
  ENGINE_ASSERT(e, "no engine: create an engine::Engine before calling game code");
  return *e;
}

Resources& Engine::resources() {
  ENGINE_ASSERT(resources_,
                "no resources: install the assets module (engine::InstallSystems(engine), or "
                "engine::AssetsSystem::Install(engine)) after creating the engine");
  return *resources_;
}
PrefStore& Engine::prefs() {
  ENGINE_ASSERT(prefs_,
                "no preference store: install the assets module (engine::InstallSystems(engine), or "
                "engine::AssetsSystem::Install(engine)) after creating the engine");
  return *prefs_;
}
// The engine keeps these as plain pointers and does not free them, so whoever attaches them must
// keep them alive while the engine uses them.
void Engine::AttachAssetsInternal(Resources* resources, PrefStore* prefs, SceneSource* scenes) {
  resources_ = resources;
  prefs_ = prefs;
  sceneSource_ = scenes;
}

// A size of 0 or less becomes 1, which keeps a ratio such as width over height defined.
void Engine::SetScreenSize(int w, int h) {
  screenWidth_ = std::max(1, w);
  screenHeight_ = std::max(1, h);
}

// ---------------------------------------------------------------- frame
//
// One frame, in order. Systems take part through their hooks, each hook called on every system in
// the order the systems were installed (engine::InstallSystems installs them in this order).
//
//   phase              what runs                                         system hook
//   1 time             clocks advance (game time scaled, clamped)
//   2 input            SDK timers, pointer events, gestures, UI layout   OnInput
//   3 load             scene operations, then asynchronous loads         OnLoad
//   4 start            Start of components enabled since the last pass
//   5 fixed steps      0..n x (FixedUpdate, then physics step, triggers) OnFixedStep
//   6 update           Start of new components, Update, game-time waits
//   7 after update     tweens                                            OnAfterUpdate
//   8 animate          animators                                         OnAnimate
//   9 late update      LateUpdate
//  10 render           sound positions, draw                             OnRender
//  11 end of frame     end-of-frame waits, due delayed and deferred       OnEndFrame
//                      destructions, then preferences saved
//
// Shutdown: OnApplicationQuit on every component, OnShutdown, every scene unloaded (OnDisable and
// OnDestroy), OnAfterShutdown, then the systems are destroyed, last installed first.

void Engine::Frame(float realDelta) {
  if (shutDown_) return;
  RunningScope running(this);
  inFrame_ = true;
  // A negative step counts as zero, so the unscaled clock cannot run backwards.
  realDelta = std::max(0.0f, realDelta);
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = realDelta;
  clock_.unscaledTime += realDelta;
  // The cap applies before the scale. With a maximum of 0.1 and a scale of 2, a stall of 1 second
  // moves game time by 0.2, while unscaledTime moves by the full second.
  clock_.deltaTime = std::min(realDelta, clock_.maximumDeltaTime) * clock_.timeScale;
  clock_.time += clock_.deltaTime;

  // These loops go by index and ask for the size each time, so a hook that adds a system cannot
  // invalidate the walk.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnInput();
  ProcessSceneOps();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnLoad();
  // Gives freshly loaded components their Start before their first FixedUpdate. The second call,
  // after the fixed steps, does the same for components created there, ahead of their first
  // Update.
  RunPendingStarts();
  RunFixedSteps();
  RunPendingStarts();
  RunUpdate(false);
  timers_->RunFrameWaits();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterUpdate();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAnimate();
  RunUpdate(true);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();
  timers_->RunEndOfFrameWaits();
  // A due target moves to the deferred queue and its entry is emptied. The erase below then drops
  // emptied entries together with those whose target had already gone by another route.
  for (auto& d : delayedDestroys_)
    if (d.target && clock_.time + Clock::kDueSlack >= d.at) {
      pendingDestroys_.push_back(d.target);
      d.target.reset();
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
  ProcessDeferredDestroys();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndFrame();
  inFrame_ = false;
}

void Engine::RunFrames(int frames, float dt) {
  // shutDown_ is tested on each round because a frame may itself shut the engine down.
  for (int i = 0; i < frames && !shutDown_; ++i) Frame(dt);
}

void Engine::RunPendingStarts() {
  // Starts may create components whose starts then run in the same pass (never inside their creator).
  while (!pendingStarts_.empty()) {
    // The queue is moved out before the walk, since a Start that creates components appends to
    // pendingStarts_ and could reallocate the vector being read.
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared ahead of the tests, so a component skipped because it is disabled can be queued
      // again by EnableComponent when it returns.
      c->startQueued_ = false;
      if (c->started_ || !c->isActiveAndEnabled()) continue;
      // Set before the call, so a Start that disables and enables its own component does not queue
      // a second Start.
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::RunFixedSteps() {
  // With a step of 0.02 and a deltaTime of 0.05, two steps run and 0.01 is carried into the next
  // frame. When the step limit is reached, the remainder is cut to at most one step.
  clock_.fixedAccumulator += clock_.deltaTime;
  int steps = 0;
  const double dt = clock_.fixedDeltaTime;
  // The small tolerance lets a step run when rounding has left the sum a hair below dt, instead of
  // pushing it into the next frame.
  while (clock_.fixedAccumulator + 1e-7 >= dt && steps < clock_.maxFixedStepsPerFrame) {
    clock_.fixedAccumulator -= dt;
    clock_.fixedTime += dt;
    clock_.inFixedStep = true;
    // The count is fixed before the walk: components registered during the step wait for the next
    // walk, and removed ones leave a null slot, so the indices stay valid.
    const size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = updateList_[i];
      if (c && c->started_ && c->enabledCalled_) c->FixedUpdate();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(clock_.fixedDeltaTime);
    clock_.inFixedStep = false;
    CompactUpdateList();
    ++steps;
  }
  // A long stall must not make the next frames run a backlog of steps.
  if (steps == clock_.maxFixedStepsPerFrame) clock_.fixedAccumulator = std::min(clock_.fixedAccumulator, dt);
}

// Serves both Update and LateUpdate. A component takes part once its Start has run and as long as
// its last callback was OnEnable rather than OnDisable. Entries added during the walk lie beyond n
// and are left for a later one.
void Engine::RunUpdate(bool late) {
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (!c || !c->started_ || !c->enabledCalled_) continue;
    if (late)
      c->LateUpdate();
    else
      c->Update();
  }
  CompactUpdateList();
}

void Engine::RegisterUpdate(Component* c) {
  // Colliders, renderers, transforms... have no per-frame work: a house's thousands of them stay out
  // of the per-frame walks.
  if (c->updateSlot_ >= 0 || (c->type_ && !c->type_->perFrame)) return;
  // The component remembers its position, so UnregisterUpdate finds its entry without a search.
  c->updateSlot_ = static_cast<int>(updateList_.size());
  updateList_.push_back(c);
}

void Engine::UnregisterUpdate(Component* c) {
  if (c->updateSlot_ < 0) return;
  // The slot is emptied, not erased, because a callback may get here while the list is being
  // walked. CompactUpdateList closes the gap after the walk.
  updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
  c->updateSlot_ = -1;
  updateListDirty_ = true;
}

// Closes gaps while keeping the call order: [A, null, C] becomes [A, C], and C's slot changes from
// 2 to 1. Without that rewrite, a later UnregisterUpdate for C would clear the wrong entry. It
// must not run during a walk over the list.
void Engine::CompactUpdateList() {
  if (!updateListDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < updateList_.size(); ++r) {
    Component* c = updateList_[r];
    if (!c) continue;
    c->updateSlot_ = static_cast<int>(w);
    updateList_[w++] = c;
  }
  updateList_.resize(w);
  updateListDirty_ = false;
}

// ---------------------------------------------------------------- activation

namespace {
// Position of `c` in `list` at or after `from`'s neighbourhood: callbacks may add or remove
// components, so the loop finds its place again instead of trusting an index.
size_t NextIndexAfter(const std::vector<std::unique_ptr<Component>>& list, size_t i, const Component* c) {
  // `c` may already be freed, so it is compared as an address and never read. For [T, A, B] with A
  // at 1, an unchanged list gives 2; if A destroyed itself, B has moved to 1 and the result is 1.
  if (i < list.size() && list[i].get() == c) return i + 1;
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k].get() == c) return k + 1;
  return i;  // `c` is gone: whatever followed it slid into slot i
}
}  // namespace

bool Engine::EnableComponent(Component* c) {
  // Start is queued before OnEnable runs, so OnEnable may destroy its own component safely.
  Ref<Component> alive(c);
  // Set before OnEnable, so a component that disables itself in there gets its matching OnDisable
  // from ComponentEnableChangedInternal.
  c->enabledCalled_ = true;
  RegisterUpdate(c);
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    pendingStarts_.push_back(c);
  }
  c->OnEnable();
  return static_cast<bool>(alive);
}

// Awake runs once in a component's life, at its first activation, even if the component is
// disabled. OnEnable follows when it is enabled and has not been called since the last OnDisable,
// so repeated activation does not call it twice.
void Engine::ActivateComponentInternal(Component* c) {
  GameObject* go = c ? c->gameObject_ : nullptr;
  if (!go || go->isTemplate() || c->destroying_ || !go->activeInHierarchy()) return;
  Ref<Component> alive(c);
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed the component or switched its object off. `alive` is tested first
    // because `go` may be gone along with the component.
    if (!alive || !go->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledCalled_ && !c->destroying_) EnableComponent(c);
}

// An object's own components come up before its children, in list order. Each callback may destroy
// or deactivate the root, so both are tested again before the walk goes on.
void Engine::ActivateTreeInternal(GameObject* root) {
  if (!root || root->destroying_ || !root->activeInHierarchy()) return;
  Ref<GameObject> alive(root);
  for (size_t i = 0; i < root->components_.size();) {
    Component* c = root->components_[i].get();
    ActivateComponentInternal(c);
    if (!alive || !root->activeInHierarchy()) return;
    i = NextIndexAfter(root->components_, i, c);
  }
  for (size_t i = 0; i < root->children_.size(); ++i) {
    if (!alive || !root->activeInHierarchy()) return;
    GameObject* ch = root->children_[i].get();
    // A child that is switched off itself stays down with its whole subtree; it is activated when
    // it is switched on.
    if (ch->activeSelf_) ActivateTreeInternal(ch);
  }
}

// Mirrors ActivateTreeInternal, own components first and then children. Waits are invalidated even
// for a component without a pending OnDisable, because StartWait accepts a disabled component on
// an active object.
void Engine::DeactivateTreeInternal(GameObject* root, bool) {
  if (!root) return;
  Ref<GameObject> alive(root);
  for (size_t i = 0; i < root->components_.size();) {
    Component* c = root->components_[i].get();
    c->BumpWaitEpochInternal();  // waits die with the activation
    if (c->enabledCalled_) {
      // Flag and slot are cleared before OnDisable, so a callback that leads back here does not
      // trigger a second OnDisable for this component.
      c->enabledCalled_ = false;
      UnregisterUpdate(c);
      c->OnDisable();
      if (!alive) return;
    }
    i = NextIndexAfter(root->components_, i, c);
  }
  for (size_t i = 0; i < root->children_.size(); ++i) {
    if (!alive) return;
    GameObject* ch = root->children_[i].get();
    // Children that were already off got their OnDisable earlier, so they are passed over.
    if (ch->activeSelf_) DeactivateTreeInternal(ch, true);
  }
}

// Compares the wanted state with the last callback made. Under an inactive object the flag alone
// changes, and ActivateTreeInternal reads it when the object comes back.
void Engine::ComponentEnableChangedInternal(Component* c) {
  if (c->destroying_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy()) return;
  if (c->enabled_ && !c->enabledCalled_) {
    EnableComponent(c);
  } else if (!c->enabled_ && c->enabledCalled_) {
    c->enabledCalled_ = false;
    UnregisterUpdate(c);
    c->OnDisable();
  }
}

void Engine::QueueChangedTransformInternal(Transform* t) {
  t->SetChangeQueuedInternal(true);
  changedTransforms_.push_back(t);
}

// Hands over the whole batch and leaves an empty list. The queued mark is cleared on transforms
// that still exist, so one that moves after this call can be queued afresh.
std::vector<Ref<Transform>> Engine::TakeChangedTransformsInternal() {
  auto out = std::move(changedTransforms_);
  changedTransforms_.clear();
  for (auto& r : out)
    if (Transform* t = r.get()) t->SetChangeQueuedInternal(false);
  return out;
}

// ---------------------------------------------------------------- objects

void Engine::AttachInternal(GameObject* go, Transform* parent, Scene* scene) {
  // `go` is a detached root owned by nobody yet: the caller handed us ownership.
  std::unique_ptr<GameObject> owned(go);
  if (parent) {
    go->parent_ = parent->gameObject();
    // A parent decides the scene, whatever the caller passed. Without a parent the order is the
    // given scene, the active one, then a new one named "Untitled".
    scene = parent->gameObject()->scene_;
    parent->gameObject()->children_.push_back(std::move(owned));
  } else {
    go->parent_ = nullptr;
    if (!scene) scene = activeScene();
    if (!scene) scene = CreateScene("Untitled");
    scene->rootsInternal().push_back(std::move(owned));
  }
  // The whole subtree is updated, because a cloned object arrives here with its children already
  // attached.
  go->VisitInternal([&](GameObject* g) {
    g->scene_ = scene;
    return true;
  });
  ++structureVersion_;
  // The new parent changes the world pose although the local values are the same.
  go->transform()->MarkDirty();
}

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
  auto* go = new GameObject(this, name);
  AttachInternal(go, parent, nullptr);
  ActivateTreeInternal(go);
  return go;
}

GameObject* Engine::CloneTreeInternal(const GameObject* original, CloneContext& ctx) {
  // First pass: the same shape, every object and component mapped; second pass: fields.
  std::vector<std::pair<Component*, const Component*>> pairs;
  std::function<GameObject*(const GameObject*)> build = [&](const GameObject* src) {
    auto* dst = new GameObject(this, src->name);
    dst->tag = src->tag;
    dst->layer = src->layer;
    dst->activeSelf_ = src->activeSelf_;
    Transform* st = src->transform();
    dst->transform_->localPosition_ = st->localPosition_;
    dst->transform_->localRotation_ = st->localRotation_;
    dst->transform_->localScale_ = st->localScale_;
    ctx.map[src] = dst;
    ctx.map[st] = dst->transform_;
    // Slot 0 is the transform, which the new object already has and whose pose was copied above,
    // so the walk starts at 1.
    for (size_t i = 1; i < src->components_.size(); ++i) {
      const Component* sc = src->components_[i].get();
      if (sc->destroying_) continue;
      const ComponentType* type = sc->type_;
      if (!type || !type->create) {
        Log::Error("Instantiate: component '" + (type ? type->name : std::string("?")) + "' on '" + src->name +
                   "' cannot be copied (no factory)");
        continue;
      }
      Component* dc = dst->AddComponentInternal(type->create(), type, false);
      // Written straight to the field, without callbacks: the copy is not yet in a scene, and
      // ActivateTreeInternal calls OnEnable later.
      dc->enabled_ = sc->enabled_;
      ctx.map[sc] = dc;
      pairs.emplace_back(dc, sc);
    }
    for (auto& ch : src->children_) {
      if (ch->destroying_) continue;
      dst->AdoptChildInternal(std::unique_ptr<GameObject>(build(ch.get())));
    }
    return dst;
  };
  GameObject* root = build(original);
  // Fields wait until the map is complete. A component on the root may refer to one on its last
  // child, whose copy did not exist while the root was being built.
  for (auto& [dc, sc] : pairs)
    for (auto& f : sc->type_->fields) f.clone(dc, sc, ctx);
  return root;
}

GameObject* Engine::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) {
    Log::Error("Instantiate: the original is null");
    return nullptr;
  }
  CloneContext ctx;
  GameObject* copy = CloneTreeInternal(original, ctx);
  // The pose is read before the copy is attached. A template supplies its local pose, a live
  // object the pose it has in the world.
  Vec3 wp = original->isTemplate() ? original->transform()->localPosition() : original->transform()->position();
  Quat wr = original->isTemplate() ? original->transform()->localRotation() : original->transform()->rotation();
  AttachInternal(copy, parent, nullptr);
  // Without a parent a copy of a live child lands where the original is seen, not at its local pose.
  if (worldPositionStays || !parent) copy->transform()->SetPositionAndRotation(wp, wr);
  // Comes last, so Awake and OnEnable already see the parent, the scene and the final pose.
  ActivateTreeInternal(copy);
  return copy;
}

GameObject* Engine::Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
  if (!original) {
    Log::Error("Instantiate: the original is null");
    return nullptr;
  }
  CloneContext ctx;
  GameObject* copy = CloneTreeInternal(original, ctx);
  AttachInternal(copy, parent, nullptr);
  copy->transform()->SetPositionAndRotation(position, rotation);
  ActivateTreeInternal(copy);
  return copy;
}

// Puts the destruction off until ProcessDeferredDestroys, so game code may go on using the target
// for the rest of its call. Null is ignored.
void Engine::Destroy(Object* target, float delay) {
  if (!target) return;
  if (dynamic_cast<Transform*>(target)) {
    Log::Error("Destroy: a transform cannot be destroyed on its own; destroy its object");
    return;
  }
  if (delay > 0) {
    // The pending flag is not set here, so a target with a delay can still be destroyed sooner.
    // The Ref then tells Frame to drop the entry.
    delayedDestroys_.push_back({clock_.time + delay, Ref<Object>(target)});
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(target)) {
    // A second request for the same object is ignored, as is one for an object whose destruction
    // has begun.
    if (g->pendingDestroy_ || g->destroying_) return;
    g->pendingDestroy_ = true;
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    if (c->pendingDestroy_ || c->destroying_) return;
    c->pendingDestroy_ = true;
  }
  ++structureVersion_;
  pendingDestroys_.emplace_back(target);
}

// Runs the callbacks before it returns. The memory still waits in the graveyard if another
// destruction is in progress further up the stack.
void Engine::DestroyImmediate(Object* target) {
  if (!target) return;
  if (auto* g = dynamic_cast<GameObject*>(target))
    DestroyObjectNow(g);
  else if (auto* c = dynamic_cast<Component*>(target))
    DestroyComponentNow(c);
}

void Engine::ProcessDeferredDestroys() {
  // The objects of one batch go together: every callback first, in request order, then one pass
  // over each owner list takes them all out. Erasing them one at a time from a long root list
  // costs O(n) each.
  while (!pendingDestroys_.empty()) {
    // Requests made by the callbacks collect in the emptied queue and are handled by the next
    // round of the loop.
    auto batch = std::move(pendingDestroys_);
    pendingDestroys_.clear();
    // Holds back Bury, so the plain pointers collected in `detach` stay valid until the lists have
    // been cleaned.
    ++destroyDepth_;
    std::vector<GameObject*> detach;
    for (auto& r : batch) {
      Object* target = r.get();
      if (!target) continue;
      auto* go = dynamic_cast<GameObject*>(target);
      if (!go) {
        DestroyImmediate(target);
        continue;
      }
      // If a parent and its child were both requested, the parent's pass may already have dealt
      // with the child.
      if (go->destroying_) continue;
      if (go->isTemplate()) {
        DestroyObjectNow(go);  // refuses, with the error
        continue;
      }
      CallDisableDestroy(go);
      go->detachPending_ = true;
      detach.push_back(go);
    }
    // Owner lists are looked up after the callbacks, which may have moved objects to another
    // parent. Each list is noted once, however many of its objects are leaving.
    std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
    std::unordered_set<const void*> seen;
    for (GameObject* go : detach) {
      auto* list = go->parent_ ? &go->parent_->children_ : go->scene_ ? &go->scene_->rootsInternal() : nullptr;
      if (list && seen.insert(list).second) lists.push_back(list);
    }
    for (auto* list : lists) {
      // `keep` trails behind `it` and preserves the order: [A, x, B] becomes [A, B] with x in the
      // graveyard. Before the first removal an element is assigned to itself, which unique_ptr
      // tolerates.
      auto keep = list->begin();
      for (auto it = list->begin(); it != list->end(); ++it) {
        if ((*it)->detachPending_)
          graveyard_.push_back(std::move(*it));
        else
          *keep++ = std::move(*it);
      }
      list->erase(keep, list->end());
    }
    ++structureVersion_;
    --destroyDepth_;
    // With nothing new to add, this frees the graveyard if no outer destruction is still running.
    Bury(nullptr);
  }
}

void Engine::CallDisableDestroy(GameObject* root) {
  // Every component of the subtree gets OnDisable, then OnDestroy (awoken ones only). Parts already
  // being destroyed further up the stack finish there; they are not called twice.
  std::vector<GameObject*> all;
  root->VisitInternal([&](GameObject* g) {
    if (g != root && g->destroying_) return false;
    all.push_back(g);
    return true;
  });
  ++structureVersion_;
  // Handles instead of pointers, because a callback may destroy other components of the list.
  std::vector<Ref<Component>> comps;
  for (GameObject* g : all) {
    // Objects are marked before the first callback, so a Destroy or Instantiate made from one sees
    // which parts are on their way out.
    g->destroying_ = true;
    for (auto& c : g->components_)
      if (!c->destroying_) comps.emplace_back(c.get());
  }
  // This pass finishes before the first OnDestroy, so components of the subtree can still reach
  // each other in OnDestroy after they have all been disabled.
  for (auto& r : comps)
    if (Component* c = r.get()) {
      c->destroying_ = true;
      c->BumpWaitEpochInternal();
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        UnregisterUpdate(c);
        c->OnDisable();
      }
    }
  for (auto& r : comps)
    if (Component* c = r.get())
      if (c->awoken_) c->OnDestroy();
  // Killing waits until the callbacks are over. Components go before their objects, so OnDestroy
  // can still use its game object.
  for (auto& r : comps)
    if (Component* c = r.get()) {
      UnregisterUpdate(c);
      timers_->CancelNamed(c, nullptr);
      c->KillInternal();
    }
  for (GameObject* g : all) g->KillInternal();
}

void Engine::Bury(std::unique_ptr<Object> doomed) {
  if (doomed) graveyard_.push_back(std::move(doomed));
  // A caller further up may still hold plain pointers to what lies in the graveyard. The outermost
  // destruction lowers the depth to 0 and then frees everything.
  if (destroyDepth_ > 0) return;
  while (!graveyard_.empty()) {
    // Destructors may bury more objects. They land in the emptied graveyard and the loop takes
    // them in its next round, instead of changing the vector being cleared.
    auto batch = std::move(graveyard_);
    graveyard_.clear();
    batch.clear();
  }
}

// Callbacks, removal from the owner and freeing in one call. An object already being destroyed is
// left alone, which ends the recursion when OnDestroy destroys its own object.
void Engine::DestroyObjectNow(GameObject* go) {
  if (!go || go->destroying_) return;
  if (go->isTemplate()) {
    Log::Error("Destroy: '" + go->name + "' is a template; templates live as long as the resources");
    return;
  }
  // Keeps `go` in memory through the callbacks and the search below, even if a nested destruction
  // ends in Bury.
  ++destroyDepth_;
  CallDisableDestroy(go);
  // Detach. The callbacks above may have re-parented it; look it up where it is now.
  std::unique_ptr<Object> doomed;
  auto removeFrom = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == go) {
        doomed = std::move(*it);
        list.erase(it);
        return;
      }
  };
  if (go->parent_)
    removeFrom(go->parent_->children_);
  else if (go->scene_)
    removeFrom(go->scene_->rootsInternal());
  ++structureVersion_;
  --destroyDepth_;
  Bury(std::move(doomed));
}

void Engine::DestroyComponentNow(Component* c) {
  if (!c || c->destroying_) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroy: a transform cannot be destroyed on its own; destroy its object");
    return;
  }
  GameObject* go = c->gameObject_;
  ++destroyDepth_;
  ++structureVersion_;
  c->destroying_ = true;
  c->BumpWaitEpochInternal();
  // Components of a template were never activated, so they get no callbacks, but they are still
  // killed and removed.
  if (go && !go->isTemplate()) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      UnregisterUpdate(c);
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
  }
  // Does nothing if the branch above has already taken the component off the update list.
  UnregisterUpdate(c);
  timers_->CancelNamed(c, nullptr);
  c->KillInternal();
  std::unique_ptr<Object> doomed;
  if (go) {
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == c) {
        doomed = std::move(*it);
        list.erase(it);
        break;
      }
  }
  ++structureVersion_;
  --destroyDepth_;
  Bury(std::move(doomed));
}

GameObject* Engine::Find(const std::string& name) const {
  GameObject* found = nullptr;
  for (Scene* s : scenes())
    for (GameObject* r : s->GetRootGameObjects()) {
      r->VisitInternal(
          [&](GameObject* g) {
            // Returning false prunes one branch, as in CallDisableDestroy, so this test keeps a
            // later branch from replacing the first match.
            if (found) return false;
            if (g->name == name) found = g;
            return !found;
          },
          false);
      if (found) return found;
    }
  return nullptr;
}

// ---------------------------------------------------------------- scenes

Scene* Engine::CreateScene(const std::string& name) {
  scenes_.push_back(std::make_unique<Scene>(this, name));
  ++structureVersion_;
  Scene* s = scenes_.back().get();
  s->SetLoadedInternal(true);
  // The first scene becomes the active one; later ones leave the choice as it is.
  if (!activeScene_) activeScene_ = s;
  return s;
}

// Files each component under its type's index, so a lookup can accept or skip a type as a whole.
// Components without a usable index share one list and are tested one by one.
void Engine::ListComponentInternal(Component* c) {
  const ComponentType* type = c->type();
  Listed* list = &listedUntyped_;
  if (type && type->index >= 0) {
    const auto i = static_cast<size_t>(type->index);
    if (i >= listedByType_.size()) listedByType_.resize(i + 1);
    list = &listedByType_[i];
  }
  // Dead entries are removed when the list reaches its threshold, which is then set to twice the
  // survivors: 100 left means the next cleaning at 200. This spreads the cost of cleaning over the
  // additions.
  if (list->members.size() >= list->compactAt) {
    std::erase_if(list->members, [](const Ref<Component>& r) { return !r || r->destroyed(); });
    list->compactAt = std::max<size_t>(64, 2 * list->members.size());
  }
  list->members.emplace_back(c);
}

namespace {
constexpr size_t kListedLookupMax = 64;
}  // namespace

// Builds a key that sorts objects in hierarchy order: scene, root, then child positions downwards.
// Child 0 of root 3 in the second scene is collected as {0, 3, 1} and reversed to {1, 3, 0}. An
// object missing from its owner's list gives false and an empty key.
bool Engine::OrderKeyInternal(const GameObject* go, std::vector<int>& key) const {
  key.clear();
  const GameObject* g = go;
  for (const GameObject* p = g->parentObjectInternal(); p; g = p, p = p->parentObjectInternal()) {
    const auto& siblings = p->childrenInternal();
    int index = -1;
    for (size_t i = 0; i < siblings.size() && index < 0; ++i)
      if (siblings[i].get() == g) index = static_cast<int>(i);
    if (index < 0) break;
    key.push_back(index);
  }
  for (size_t si = 0; si < scenes_.size() && g->scene(); ++si) {
    if (scenes_[si].get() != g->scene()) continue;
    const auto& roots = scenes_[si]->rootsInternal();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == g) {
        key.push_back(static_cast<int>(i));
        key.push_back(static_cast<int>(si));
        std::reverse(key.begin(), key.end());
        return true;
      }
  }
  key.clear();
  return false;
}

// Answers from the lists filled by ListComponentInternal, in hierarchy order. False means there is
// no usable answer, for want of a type index or because more than kListedLookupMax were found.
// `out` may then hold a partial, unsorted result and must be ignored.
bool Engine::FindListedInternal(const ComponentType* wanted, bool (*test)(const Component*), bool includeInactive,
                                std::vector<Component*>& out) const {
  out.clear();
  if (!wanted || wanted->index < 0) return false;
  ListedLookup* kept = nullptr;
  for (ListedLookup& l : listedLookups_)
    if (l.wanted == wanted && l.includeInactive == includeInactive) kept = &l;
  // The kept result counts only for the same structureVersion_, so code that changes hierarchy,
  // activity or components must raise it. A dead entry also causes a new search.
  if (kept && kept->version == structureVersion_) {
    if (kept->tooMany) return false;
    bool alive = true;
    for (const Ref<Component>& r : kept->found) {
      Component* c = r.get();
      if (!c || c->destroyed()) {
        alive = false;
        break;
      }
      out.push_back(c);
    }
    if (alive) return true;
    out.clear();
  }
  if (!kept) {
    kept = &listedLookups_.emplace_back();
    kept->wanted = wanted;
    kept->includeInactive = includeInactive;
  }
  kept->version = structureVersion_;
  kept->found.clear();
  // Assumed until the end is reached, so the early returns below leave the refusal cached and the
  // next call with this version gives up at once.
  kept->tooMany = true;
  auto take = [&](const Listed& list, bool typed) {
    for (const Ref<Component>& r : list.members) {
      Component* c = r.get();
      if (!c || c->destroyed()) continue;
      if (!typed && !test(c)) continue;
      const GameObject* go = c->gameObject();
      // Objects outside a scene are left out, even when inactive ones are wanted.
      if (!go->scene() || (!includeInactive && !go->activeInHierarchy())) continue;
      out.push_back(c);
    }
  };
  for (const Listed& list : listedByType_) {
    // One live member stands for its whole type, which spares the others the test.
    const Component* sample = nullptr;
    for (const Ref<Component>& r : list.members)
      if ((sample = r.get())) break;
    if (!sample || !sample->type()->IsA(wanted, sample, test)) continue;
    take(list, true);
    if (out.size() > kListedLookupMax) return false;
  }
  take(listedUntyped_, false);
  if (out.size() > kListedLookupMax) return false;
  std::vector<std::pair<std::vector<int>, Component*>> keyed;
  keyed.reserve(out.size());
  for (Component* c : out) {
    // The component's position ends the key, lowered by 2^30 so that it is negative. On object {0,
    // 3} component 2 ends in 2 - 2^30 and sorts before child 0, whose key continues with 0.
    const auto& comps = c->gameObject()->components();
    const auto at = std::find_if(comps.begin(), comps.end(), [c](const auto& o) { return o.get() == c; });
    std::vector<int> key;
    if (at == comps.end() || !OrderKeyInternal(c->gameObject(), key)) continue;
    // Below every child index: an object's components come before its children's.
    key.push_back(static_cast<int>(at - comps.begin()) - (1 << 30));
    keyed.emplace_back(std::move(key), c);
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out.clear();
  for (auto& [key, c] : keyed) {
    out.push_back(c);
    kept->found.emplace_back(c);
  }
  kept->tooMany = false;
  return true;
}

std::vector<Scene*> Engine::scenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* Engine::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

Scene* Engine::dontDestroyOnLoadScene() {
  if (!dontDestroyScene_) {
    // The active scene is put back even if there was none, because CreateScene would otherwise
    // make this one active.
    Ref<Scene> keepActive = activeScene_;
    dontDestroyScene_ = CreateScene("DontDestroyOnLoad");
    activeScene_ = keepActive;
  }
  return dontDestroyScene_.get();
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go || go->isTemplate()) return;
  if (go->parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects: '" + go->name + "' has a parent");
    return;
  }
  Scene* target = dontDestroyOnLoadScene();
  if (go->scene_ == target) return;
  auto& from = go->scene_->rootsInternal();
  // Ownership moves from one root list to the other without OnDisable or OnDestroy, so the object
  // keeps running through the change.
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == go) {
      auto owned = std::move(*it);
      from.erase(it);
      target->rootsInternal().push_back(std::move(owned));
      break;
    }
  go->VisitInternal([&](GameObject* g) {
    g->scene_ = target;
    return true;
  });
  ++structureVersion_;
}

Scene* Engine::LoadSceneFileInternal(const std::string& name, std::string* error) {
  std::vector<std::unique_ptr<GameObject>> roots;
  std::string why;
  if (!sceneSource_) {
    why = "scene '" + name + "': no scene files without the assets module (engine::InstallSystems(engine))";
  } else if (!sceneSource_->ReadScene(name, roots, why)) {
    roots.clear();
  }
  // A filled `why` marks the failure, and it is tested before a scene is created, so a failed read
  // leaves no empty scene behind.
  if (!why.empty()) {
    if (error) *error = why;
    return nullptr;
  }
  Scene* scene = CreateScene(name);
  // Roots are attached together before the first Awake, so an Awake in the first root can find
  // objects in the last.
  for (auto& r : roots) AttachInternal(r.release(), nullptr, scene);
  // Weak references taken before any Awake runs: one root's creation step may destroy another.
  std::vector<Ref<GameObject>> fresh;
  for (GameObject* r : scene->GetRootGameObjects()) fresh.emplace_back(r);
  for (auto& r : fresh)
    if (GameObject* g = r.get())
      if (g->activeSelf()) ActivateTreeInternal(g);
  return scene;
}

void Engine::UnloadSceneNow(Scene* scene) {
  if (!scene) return;
  // Callbacks may unload this same scene again, so the handle is tested before the scene is
  // touched after them.
  Ref<Scene> alive(scene);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnloading(scene);
  // Roots are destroyed last-first so later objects never outlive what they were built on.
  while (alive && !scene->rootsInternal().empty()) {
    GameObject* g = scene->rootsInternal().back().get();
    if (g->destroyed()) {
      // Already being torn down further up the stack: keep it alive for that call, but out of this
      // scene, which is about to be freed.
      g->VisitInternal([](GameObject* o) {
        o->scene_ = nullptr;
        return true;
      });
      graveyard_.push_back(std::move(scene->rootsInternal().back()));
      scene->rootsInternal().pop_back();
      continue;
    }
    DestroyObjectNow(g);
  }
  // Callbacks may have asked for further destructions. They are completed while the scene still
  // exists.
  ProcessDeferredDestroys();
  Bury(nullptr);
  if (!alive) return;
  scene->SetLoadedInternal(false);
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
    if (it->get() == scene) {
      // Taken out of the pointer before the slot is erased, so the scene's destructor runs when
      // scenes_ no longer lists it.
      auto doomed = std::move(*it);
      scenes_.erase(it);
      ++structureVersion_;
      break;
    }
  // When the active scene was the one unloaded, the oldest remaining scene takes over. The
  // DontDestroyOnLoad scene is never chosen.
  if (!activeScene_) {
    for (auto& s : scenes_)
      if (s.get() != dontDestroyScene_.get()) {
        activeScene_ = s.get();
        break;
      }
  }
}

Scene* Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    // Collected first, since UnloadSceneNow erases from scenes_. The old scenes are unloaded
    // before the new file is read, so a failed Single load returns null without bringing them
    // back.
    std::vector<Scene*> others;
    for (auto& s : scenes_)
      if (s.get() != dontDestroyScene_.get()) others.push_back(s.get());
    for (Scene* s : others) UnloadSceneNow(s);
  }
  std::string error;
  Scene* s = LoadSceneFileInternal(name, &error);
  if (!s) {
    Log::Error("LoadScene: " + error);
    return nullptr;
  }
  if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = s;
  return s;
}

// Just queues the request. ProcessSceneOps does the work in a later call and reports the outcome
// through the returned operation.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  sceneOps_.push_back({op, name, mode, {}, false});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(Scene* scene) {
  auto op = std::make_shared<AsyncOperation>();
  if (!scene || scene == dontDestroyScene_.get()) {
    op->FinishInternal(false, nullptr, "no such scene to unload");
    return op;
  }
  // Kept as a Ref, so a scene unloaded by other means before its turn is noticed and reported as
  // already unloaded.
  sceneOps_.push_back({op, scene->name(), LoadSceneMode::Additive, Ref<Scene>(scene), true});
  return op;
}

void Engine::ProcessSceneOps() {
  // Operations run one at a time, in request order, each at the earliest in the frame after its request.
  while (!sceneOps_.empty()) {
    SceneOp& front = sceneOps_.front();
    // An operation that still has to wait ends the pass, which holds back those behind it and
    // keeps the request order. With 1 frame left it reports 0.5 now and runs in the next pass.
    if (front.op->framesLeftInternal > 0) {
      --front.op->framesLeftInternal;
      front.op->SetProgressInternal(0.5f);
      return;
    }
    // Moved out and removed before it runs, because callbacks may queue operations and reallocate
    // sceneOps_, which would leave `front` dangling.
    SceneOp op = std::move(front);
    sceneOps_.erase(sceneOps_.begin());
    if (op.isUnload) {
      Scene* s = op.unload.get();
      if (!s) {
        op.op->FinishInternal(false, nullptr, "scene '" + op.name + "' was already unloaded");
        continue;
      }
      UnloadSceneNow(s);
      op.op->FinishInternal(true, nullptr, "");
      continue;
    }
    if (op.mode == LoadSceneMode::Single) {
      std::vector<Scene*> others;
      for (auto& s : scenes_)
        if (s.get() != dontDestroyScene_.get()) others.push_back(s.get());
      for (Scene* s : others) UnloadSceneNow(s);
    }
    std::string error;
    Scene* s = LoadSceneFileInternal(op.name, &error);
    if (!s) {
      Log::Error("LoadSceneAsync: " + error);
      op.op->FinishInternal(false, nullptr, error);
      continue;
    }
    if (op.mode == LoadSceneMode::Single || !activeScene_) activeScene_ = s;
    op.op->FinishInternal(true, s, "");
  }
}

// ---------------------------------------------------------------- shutdown

void Engine::Shutdown() {
  if (shutDown_) return;
  quitting_ = true;
  // Makes this engine current for the quit callbacks and the teardown, whichever engine was
  // created last.
  RunningScope running(this);
  // Handles are gathered before the first callback, since an OnApplicationQuit may destroy other
  // components or load scenes.
  std::vector<Ref<Component>> all;
  for (Scene* s : scenes())
    for (GameObject* r : s->GetRootGameObjects())
      r->VisitInternal([&](GameObject* g) {
        for (auto& c : g->components()) all.emplace_back(c.get());
        return true;
      });
  for (auto& r : all)
    if (Component* c = r.get())
      if (c->awoken_) c->OnApplicationQuit();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnShutdown();
  // Set before the scenes are unloaded, so a Frame or Shutdown called from OnDisable or OnDestroy
  // returns at once.
  shutDown_ = true;
  while (!scenes_.empty()) UnloadSceneNow(scenes_.back().get());
  // Catches destructions requested during the last unload, before OnAfterShutdown tells the
  // systems that the objects are gone.
  ProcessDeferredDestroys();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterShutdown();
  // Newest first, each one forgotten before it goes, so a system's destructor that asks for
  // another finds it alive or finds nothing.
  while (!systems_.empty()) {
    EngineSystem* last = systems_.back().get();
    std::erase_if(systemIndex_, [last](const auto& entry) { return entry.second == last; });
    systems_.back().reset();
    systems_.pop_back();
  }
}

}  // namespace engine
