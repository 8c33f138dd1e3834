/*
 * Recognizes a tap with one or more fingers: all must lift within timeLimit of the first press,
 * each staying near its own press position. A breach turns Possible into Failed, which lasts until
 * the last finger lifts. Input can still refuse the tap at that moment.
 */
#include "engine/input/tap_gesture.hpp"

#include <glm/geometric.hpp>

#include "engine/input/input.hpp"

namespace engine {

namespace {
constexpr double kTimeSlack = 1e-6;  // a release exactly at the limit still counts
}

float TapGesture::EffectiveDistanceLimit() const {
  // A negative limit selects one scaled by screen density, with 160 dpi assumed when no Input is
  // attached.
  if (distanceLimit >= 0) return distanceLimit;
  const float dpi = input_ ? input_->dpi() : 160.0f;
  return kDefaultDistanceInches * dpi;
}

void TapGesture::Fail() {
  if (state_ == GestureState::Possible) SetState(GestureState::Failed);
}

void TapGesture::PointerDownInternal(const Pointer& p, double now) {
  if (HasPointer(p.id)) return;
  AddPointer(p);
  if (state_ == GestureState::Idle) {
    state_ = GestureState::Possible;
    startTime_ = now;
    screenPosition_ = previousScreenPosition_ = p.position;
    return;
  }
  if (state_ == GestureState::Possible && now - startTime_ > timeLimit + kTimeSlack) Fail();
}

void TapGesture::PointerMoveInternal(const Pointer& p, double now) {
  if (!HasPointer(p.id)) return;
  UpdatePointer(p);
  if (state_ != GestureState::Possible) return;
  previousScreenPosition_ = screenPosition_;
  screenPosition_ = Centroid();
  // Measured per finger, because two fingers spreading in opposite directions could leave the
  // centroid in place.
  if (glm::length(p.position - p.pressPosition) > EffectiveDistanceLimit()) Fail();
}

void TapGesture::PointerUpInternal(const Pointer& p, double now) {
  if (!HasPointer(p.id)) return;
  UpdatePointer(p);
  RemovePointer(p.id);
  if (state_ == GestureState::Possible) {
    if (now - startTime_ > timeLimit + kTimeSlack ||
        glm::length(p.position - p.pressPosition) > EffectiveDistanceLimit())
      Fail();
  }
  if (!pointers_.empty()) return;
  if (state_ == GestureState::Possible) {
    previousScreenPosition_ = screenPosition_;
    screenPosition_ = p.position;
    if (TryBeginInternal()) SetState(GestureState::Ended);
  }
  ResetToIdle();
}

void TapGesture::UpdateInternal(double now) {
  // A finger held still sends no events, so the time limit has to be checked here as well.
  if (state_ == GestureState::Possible && now - startTime_ > timeLimit + kTimeSlack) Fail();
}

}  // namespace engine
