/*
 * Links a component to its object and engine, and passes its timed work to the engine's timer
 * queue. Lookups go through the owning object, so a component without one gives null or a
 * placeholder text. Switching it on or off stores the flag first and then lets the engine run the
 * callbacks.
 */
#include "engine/core/component.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "timer_queue.hpp"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
  return gameObject_ ? gameObject_->transform() : nullptr;
}
Engine* Component::engine() const {
  return gameObject_ ? gameObject_->engine() : nullptr;
}
const std::string& Component::name() const {
  static const std::string none;
  return gameObject_ ? gameObject_->name : none;
}
const std::string& Component::typeName() const {
  static const std::string none = "?";
  return type_ ? type_->name : none;
}

// RunPendingStarts relies on this to skip a queued Start when the component was disabled,
// deactivated or destroyed in the meantime.
bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && gameObject_ && gameObject_->activeInHierarchy();
}

// The flag must be stored before the engine is told, because ComponentEnableChangedInternal reads
// it to choose between OnEnable and OnDisable. Setting the same value again has no effect, and a
// template just keeps the flag.
void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (gameObject_ && !gameObject_->isTemplate()) {
    engine()->NoteStructureChangedInternal();
    engine()->ComponentEnableChangedInternal(this);
  }
}

TimerHandle Component::StartWait(Wait wait, std::function<void()> then) {
  if (!gameObject_ || gameObject_->isTemplate() || !gameObject_->activeInHierarchy() || destroying_) {
    Log::Warning("timed work not started: '" + name() + "' is inactive");
    return {};
  }
  return engine()->timersInternal().Start(this, std::move(wait), std::move(then));
}
bool Component::StopWait(TimerHandle handle) {
  return engine() && engine()->timersInternal().Stop(this, handle);
}
void Component::StopAllWaits() {
  if (engine()) engine()->timersInternal().StopAll(this);
}
void Component::Invoke(const std::string& n, float delay, std::function<void()> fn) {
  if (engine()) engine()->timersInternal().AddNamed(this, n, delay, -1, std::move(fn));
}
void Component::InvokeRepeating(const std::string& n, float delay, float rate, std::function<void()> fn) {
  if (engine()) engine()->timersInternal().AddNamed(this, n, delay, rate, std::move(fn));
}
void Component::CancelInvoke() {
  if (engine()) engine()->timersInternal().CancelNamed(this, nullptr);
}
void Component::CancelInvoke(const std::string& n) {
  if (engine()) engine()->timersInternal().CancelNamed(this, &n);
}
bool Component::IsInvoking(const std::string& n) const {
  return engine() && engine()->timersInternal().IsNamedRunning(this, n);
}

}  // namespace engine
