#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/check.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/timers.hpp"

namespace engine {

class Resources;
class PrefStore;
class SceneSource;
class TimerQueue;

/// An engine module that takes part in the frame (physics, tweens, animation, render, audio...).
/// Hooks run in the order the systems were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnInput() {}                 ///< before anything else in the frame
  virtual void OnLoad() {}                  ///< after the frame's scene operations: asynchronous loads
  virtual void OnFixedStep(float dt) {}     ///< after every FixedUpdate pass
  virtual void OnAfterUpdate() {}           ///< after Update and timed work: tweens
  virtual void OnAnimate() {}               ///< after tweens
  virtual void OnRender() {}                ///< after LateUpdate
  virtual void OnEndFrame() {}              ///< after end-of-frame waits and deferred destruction
  virtual void OnSceneUnloading(Scene*) {}  ///< before a scene's objects are destroyed
  virtual void OnShutdown() {}              ///< after the quit step, before objects are destroyed
  virtual void OnAfterShutdown() {}         ///< after every scene is unloaded, before systems go
};

struct EngineConfig {
  std::string resourcesDir;  ///< the resources folder; empty: none (the front-end finds the packaged one)
  std::string dataDir;       ///< where prefs.json lives; empty: no store file (memory only)
  std::uint64_t seed = 1;
  int screenWidth = 1248;
  int screenHeight = 2688;
};

/// The engine: scenes, objects, the frame loop, time, timed work, systems.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine game code talks to: the one running a frame or its shutdown, else the last one
  /// created that is still alive.
  static Engine* Current();
  static Engine& Get();  ///< asserts there is one

  const EngineConfig& config() const { return config_; }
  Clock& clock() { return clock_; }
  Random& random() { return random_; }
  /// The assets module's resources and preferences (AssetsSystem); asserts it is installed.
  Resources& resources();
  PrefStore& prefs();

  // ---- frame ----
  void Frame(float realDeltaSeconds);  ///< one whole frame
  void RunFrames(int frames, float realDeltaSeconds);
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Application-quit step on every component, then destroys everything. Idempotent.
  void Shutdown();
  bool isQuitting() const { return quitting_; }
  bool inFrame() const { return inFrame_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h);

  // ---- scenes ----
  Scene* CreateScene(const std::string& name);  ///< empty, loaded, appended to the load order
  Scene* activeScene() const { return activeScene_.get(); }
  void SetActiveScene(Scene* s) { activeScene_ = s; }
  std::vector<Scene*> scenes() const;  ///< in load order
  Scene* GetSceneByName(const std::string& name) const;
  Scene* dontDestroyOnLoadScene();
  void DontDestroyOnLoad(GameObject* go);  ///< moves a root object to the persistent scene
  /// Loads "Scenes/<name>" or "<name>" from resources now. Single mode unloads every other scene.
  Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
  void UnloadSceneNow(Scene* scene);
  /// Parses a scene file into a new scene (engine internal, shared by sync and async loads).
  Scene* LoadSceneFileInternal(const std::string& name, std::string* error);

  // ---- objects ----
  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  /// Deep copy of a live object or a template, fields copied and inner references remapped.
  /// Awake/OnEnable run during the call; Start later.
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
  GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  /// Deferred to the end of the frame (or after `delay` game seconds). Object or component.
  /// The frame's deferred destructions run together: OnDisable/OnDestroy in request order, then
  /// the objects leave the hierarchy (until then they are still counted as children).
  void Destroy(Object* target, float delay = 0);
  /// At once. May be called from any callback, the target's own included (do not touch it afterwards).
  void DestroyImmediate(Object* target);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  GameObject* Find(const std::string& name) const;  ///< first active object of that name

  // ---- systems ----
  // Every engine system is reached the same way:
  //   static T& Install(Engine&)  creates it once (later calls return the same one); the only place
  //                               that creates it. engine::InstallSystems and the modules' Install...
  //                               functions call it in frame order.
  //   static T& Of(Engine&)       the installed one; a system that was never installed is a programmer
  //                               error (InstalledSystem below), never created on the spot.
  //   static T& Get()             Of(Engine::Get()), where the class offers it.
  //   static T* Find(Engine&)     only for systems a run may lack (render, audio): null when absent.
  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  /// The installed T for a system's Of(); stops the program when it is missing, naming the system
  /// (`name`) and the calls that install it (`install`, e.g. "engine::InstallSystems(engine) or ...").
  template <class T>
  T& InstalledSystem(const char* name, const char* install) const {
    T* s = GetSystem<T>();
    ENGINE_ASSERT(s != nullptr,
                  std::string(name) + " is not installed: call " + install + " after creating the engine");
    return *s;
  }
  /// Safe at any time, even from inside another system's hook (hooks iterate by index). Systems call
  /// it from their Install.
  template <class T, class... A>
  T* AddSystem(A&&... args) {
    if (T* existing = GetSystem<T>()) return existing;
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = s.get();
    systems_.push_back(std::move(s));
    systemIndex_[typeid(T)] = raw;
    return raw;
  }

  // ---- internals used by components and loaders ----
  /// Set by the assets module when it is installed (all null when it goes).
  void AttachAssetsInternal(Resources* resources, PrefStore* prefs, SceneSource* scenes);
  TimerQueue& timersInternal() { return *timers_; }
  void ActivateTreeInternal(GameObject* root);  ///< callbacks for a freshly attached tree
  /// Awake/OnEnable of one component just added to a live object (its siblings are left alone).
  void ActivateComponentInternal(Component* c);
  void DeactivateTreeInternal(GameObject* root, bool wasActive);
  void ComponentEnableChangedInternal(Component* c);
  void QueueChangedTransformInternal(Transform* t);
  /// Transforms marked watched whose pose changed since the last call.
  std::vector<Ref<Transform>> TakeChangedTransformsInternal();
  GameObject* CloneTreeInternal(const GameObject* original, CloneContext& ctx);
  /// Every component added to an object of this engine is listed by its type, so finding the few
  /// components of one type needs no walk over every object of every scene.
  void ListComponentInternal(Component* c);
  /// An object's place in the engine's order, as a key to sort by: its scene's place in the load
  /// order, then sibling indices from the root. False (key empty) when it is in none of the scenes.
  bool OrderKeyInternal(const GameObject* go, std::vector<int>& key) const;
  /// The live components of this engine's scenes that are a `wanted` (`test` tells for a type not yet
  /// paired with it), in the engine's order, into `out`. False when there are more than a short list:
  /// sorting those costs more than the walk, which the caller then does.
  bool FindListedInternal(const ComponentType* wanted, bool (*test)(const Component*), bool includeInactive,
                          std::vector<Component*>& out) const;
  void AttachInternal(GameObject* go, Transform* parent, Scene* scene);
  /// Bumped whenever the hierarchy's shape changes: objects attached, moved, reordered, activated or
  /// destroyed, components added, enabled or destroyed, scenes added or removed. Caches of walks
  /// over the hierarchy compare it instead of walking again.
  std::uint64_t structureVersionInternal() const { return structureVersion_; }
  void NoteStructureChangedInternal() { ++structureVersion_; }

 private:
  void RunPendingStarts();
  void RunFixedSteps();
  void RunUpdate(bool late);
  void ProcessDeferredDestroys();
  void ProcessSceneOps();
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void CallDisableDestroy(GameObject* go);
  void Bury(std::unique_ptr<Object> doomed);  ///< frees now, or once the outermost destruction returns
  bool EnableComponent(Component* c);         ///< false when OnEnable destroyed it
  void RegisterUpdate(Component* c);
  void UnregisterUpdate(Component* c);
  void CompactUpdateList();

  EngineConfig config_;
  Clock clock_;
  Random random_;
  Resources* resources_ = nullptr;
  PrefStore* prefs_ = nullptr;
  SceneSource* sceneSource_ = nullptr;
  std::unique_ptr<TimerQueue> timers_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Ref<Scene> activeScene_;
  Ref<Scene> dontDestroyScene_;
  std::vector<Component*> updateList_;
  bool updateListDirty_ = false;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Object>> pendingDestroys_;
  struct DelayedDestroy {
    double at;
    Ref<Object> target;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  struct SceneOp {
    std::shared_ptr<AsyncOperation> op;
    std::string name;
    LoadSceneMode mode;
    Ref<Scene> unload;
    bool isUnload;
  };
  std::vector<SceneOp> sceneOps_;
  std::vector<Ref<Transform>> changedTransforms_;
  struct Listed {
    std::vector<Ref<Component>> members;  // any order; destroyed ones are dropped as the list grows
    size_t compactAt = 64;
  };
  std::vector<Listed> listedByType_;  // by ComponentType::index
  Listed listedUntyped_;
  // The last answer to each lookup, good while the hierarchy's shape has not changed.
  struct ListedLookup {
    const ComponentType* wanted = nullptr;
    bool includeInactive = false;
    std::uint64_t version = 0;
    bool tooMany = false;
    std::vector<Ref<Component>> found;
  };
  mutable std::vector<ListedLookup> listedLookups_;
  // Immediate destructions nested inside other destruction callbacks keep the memory here until the
  // outermost one returns, so no caller up the stack is left holding a freed object.
  int destroyDepth_ = 0;
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemIndex_;
  std::uint64_t structureVersion_ = 1;
  int screenWidth_ = 1248;
  int screenHeight_ = 2688;
  bool quitRequested_ = false;
  bool quitting_ = false;
  bool shutDown_ = false;
  bool inFrame_ = false;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>) {
    std::vector<Component*> found;
    if (FindListedInternal(
            detail::ComponentTypeOf<T>(), [](const Component* x) { return dynamic_cast<const T*>(x) != nullptr; },
            includeInactive, found))
      return found.empty() ? nullptr : static_cast<T*>(found.front());
  }
  for (Scene* s : scenes())
    for (GameObject* r : s->GetRootGameObjects())
      if (T* c = r->GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>) {
    std::vector<Component*> found;
    if (FindListedInternal(
            detail::ComponentTypeOf<T>(), [](const Component* x) { return dynamic_cast<const T*>(x) != nullptr; },
            includeInactive, found)) {
      out.reserve(found.size());
      for (Component* c : found) out.push_back(static_cast<T*>(c));
      return out;
    }
  }
  for (Scene* s : scenes())
    for (GameObject* r : s->GetRootGameObjects())
      for (T* c : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
  return out;
}

// Game-code conveniences on the current engine.
inline void Destroy(Object* target, float delay = 0) {
  Engine::Get().Destroy(target, delay);
}
inline void DestroyImmediate(Object* target) {
  Engine::Get().DestroyImmediate(target);
}
inline GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr) {
  return Engine::Get().Instantiate(original, parent);
}
inline void DontDestroyOnLoad(GameObject* go) {
  Engine::Get().DontDestroyOnLoad(go);
}

}  // namespace engine
