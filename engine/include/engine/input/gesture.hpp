#pragma once
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/input/pointer.hpp"

namespace engine {

class Input;

/// Life of a recognizer. Continuous gestures (pan): Idle -> Possible -> Began -> Executing... ->
/// Ended (or Cancelled). Discrete gestures (tap): Idle -> Possible -> Ended (recognized) or Failed.
enum class GestureState { Idle, Possible, Began, Executing, Ended, Cancelled, Failed };
const char* GestureStateName(GestureState s);

/// Base of the screen-wide gesture recognizers held by the Input system. Gestures are plain objects
/// (not components) so they outlive scene loads; their callbacks belong to components instead.
///
/// Callback contract: `stateChanged` fires on Began, on every Executing update (each move),
/// on Ended, Cancelled and Failed — never for the silent returns to Idle/Possible. Listeners added
/// with an owner are skipped once the owner is destroyed. Callbacks run inside Input's frame step
/// (the very start of Engine::Frame), in pointer-event order.
class Gesture {
 public:
  Gesture() = default;
  virtual ~Gesture() = default;
  Gesture(const Gesture&) = delete;
  Gesture& operator=(const Gesture&) = delete;

  std::string name;     ///< for logs
  bool enabled = true;  ///< disabled gestures ignore pointers (an active one is cancelled)
  /// May be recognized at the same time as every other gesture (a tap alongside the pan of the
  /// same finger). Otherwise the first gesture to begin makes the others sharing a pointer fail.
  bool recognizeSimultaneously = false;
  /// Allow recognition together with one particular gesture (both directions).
  void AddFriendlyGesture(Gesture* other);
  bool CanRunWith(const Gesture& other) const;

  GestureState state() const { return state_; }
  GestureState previousState() const { return previousState_; }
  /// Focus point: centre of the gesture's pointers (the release point once ended), screen pixels.
  Vec2 screenPosition() const { return screenPosition_; }
  Vec2 previousScreenPosition() const { return previousScreenPosition_; }
  int pointerCount() const { return static_cast<int>(pointers_.size()); }
  bool HasPointer(int id) const;
  const std::vector<Pointer>& pointers() const { return pointers_; }  ///< the fingers it follows
  bool active() const { return state_ == GestureState::Began || state_ == GestureState::Executing; }

  Event<Gesture&> stateChanged;  ///< see the callback contract above

  // --- driven by Input ---
  virtual void PointerDownInternal(const Pointer& p, double now) = 0;
  virtual void PointerMoveInternal(const Pointer& p, double now) = 0;
  virtual void PointerUpInternal(const Pointer& p, double now) = 0;
  virtual void PointerCancelInternal(const Pointer& p, double now);
  virtual void UpdateInternal(double now) {}  ///< once per frame after the events (time limits)
  void AttachInternal(Input* input) { input_ = input; }
  void DetachInternal();  ///< removed from the system: ResetInternal, then unattached
  void ResetInternal();   ///< pointers dropped; an active gesture is cancelled, then Idle
  /// Another gesture sharing a pointer began: fail (Possible) or cancel (active) this one.
  void PreemptInternal();

 protected:
  /// Moves to `s` and raises stateChanged when `s` is one of the reported states. Began and
  /// recognition ask Input first whether an exclusive gesture already owns the pointers.
  void SetState(GestureState s);
  bool TryBeginInternal();  ///< false (and this gesture fails) when an exclusive rival is active
  void ResetToIdle();       ///< silent
  void AddPointer(const Pointer& p);
  void UpdatePointer(const Pointer& p);
  void RemovePointer(int id);
  Vec2 Centroid() const;

  Input* input_ = nullptr;
  std::vector<Pointer> pointers_;
  std::vector<Gesture*> friends_;
  GestureState state_ = GestureState::Idle;
  GestureState previousState_ = GestureState::Idle;
  Vec2 screenPosition_{0, 0};
  Vec2 previousScreenPosition_{0, 0};
};

}  // namespace engine
