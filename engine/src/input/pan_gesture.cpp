/*
 * Recognizes a drag from the centroid of its pointers. It begins once the centroid is farther than
 * movementThreshold from the start and Input agrees, reports Executing for further moves, and ends
 * when the last finger lifts.
 */
#include "engine/input/pan_gesture.hpp"

#include <glm/geometric.hpp>

namespace engine {

// Shifts the start by the centroid's jump when a finger joins or leaves, so the jump is not taken
// for movement. With start 0 and a finger at 10, a second at 30 moves the centroid to 20 and the
// start to 10; the distance stays 10.
void PanGesture::Rebase(Vec2 before) {
  const Vec2 now = Centroid();
  start_ += now - before;
  screenPosition_ = previousScreenPosition_ = now;
}

void PanGesture::PointerDownInternal(const Pointer& p, double) {
  if (HasPointer(p.id)) return;
  switch (state_) {
    case GestureState::Idle:
      AddPointer(p);
      state_ = GestureState::Possible;
      start_ = screenPosition_ = previousScreenPosition_ = p.position;
      delta_ = Vec2(0, 0);
      return;
    case GestureState::Possible:
    case GestureState::Began:
    case GestureState::Executing: {
      const Vec2 before = screenPosition_;
      AddPointer(p);
      Rebase(before);
      return;
    }
    default:
      AddPointer(p);  // a failed or cancelled drag waits for every finger to lift
      return;
  }
}

void PanGesture::PointerMoveInternal(const Pointer& p, double) {
  if (!HasPointer(p.id)) return;
  UpdatePointer(p);
  if (state_ != GestureState::Possible && !active()) return;
  const Vec2 before = screenPosition_;
  const Vec2 now = Centroid();
  previousScreenPosition_ = before;
  screenPosition_ = now;
  delta_ = now - before;
  if (state_ == GestureState::Possible) {
    const float moved = glm::length(now - start_);
    // The test against 0 keeps a negative threshold from starting a drag without movement.
    if (moved > movementThreshold && moved > 0 && TryBeginInternal()) SetState(GestureState::Began);
  } else {
    SetState(GestureState::Executing);
  }
}

void PanGesture::PointerUpInternal(const Pointer& p, double) {
  if (!HasPointer(p.id)) return;
  const Vec2 before = screenPosition_;
  RemovePointer(p.id);
  if (!pointers_.empty()) {
    if (state_ == GestureState::Possible || active()) Rebase(before);
    return;
  }
  if (active()) {
    // Lifting is not movement, so Ended handlers see a zero delta.
    delta_ = Vec2(0, 0);
    previousScreenPosition_ = screenPosition_;
    SetState(GestureState::Ended);
  }
  ResetToIdle();
}

}  // namespace engine
