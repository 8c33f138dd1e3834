#pragma once
#include <functional>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/timers.hpp"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Engine;
struct ComponentType;

/// Base of every component. Callback contract, per component:
///  - Awake: once, when its object first becomes active in hierarchy (whether or not enabled);
///  - OnEnable / OnDisable: on every change of (enabled && active in hierarchy), after Awake;
///  - Start: once, before the first FixedUpdate/Update, never inside the call that created it;
///  - FixedUpdate: every fixed step (0..n a frame); Update, LateUpdate: every frame while enabled;
///  - OnDestroy: when destroyed (after OnDisable), only if Awake ran;
///  - OnApplicationQuit: at shutdown, before anything is destroyed.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  Engine* engine() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool destroyed() const { return destroying_; }
  const ComponentType* type() const { return type_; }
  const std::string& typeName() const;

  // Timed work owned by this component. Waits stop silently when the component is destroyed or
  // its object leaves the active hierarchy; named calls survive deactivation until cancelled.
  TimerHandle StartWait(Wait wait, std::function<void()> then);
  bool StopWait(TimerHandle handle);
  void StopAllWaits();
  void Invoke(const std::string& name, float delaySeconds, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float delaySeconds, float rateSeconds, std::function<void()> fn);
  void CancelInvoke();
  void CancelInvoke(const std::string& name);
  bool IsInvoking(const std::string& name) const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  /// Called by animation clip events; return true when the name was handled.
  virtual bool OnAnimationEvent(const std::string& method) { return false; }

  // --- engine internals ---
  void AttachInternal(GameObject* go, const ComponentType* type) {
    gameObject_ = go;
    type_ = type;
  }
  void SetEnabledSilentlyInternal(bool v) { enabled_ = v; }
  std::uint32_t waitEpochInternal() const { return waitEpoch_; }
  void BumpWaitEpochInternal() { ++waitEpoch_; }
  void KillInternal() { KillTokenInternal(); }

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroying_ = false;
  bool pendingDestroy_ = false;
  std::uint32_t waitEpoch_ = 0;
  int updateSlot_ = -1;
};

}  // namespace engine
