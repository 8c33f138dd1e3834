/*
 * Provides what gesture recognizers share: state changes with their callback, the list of tracked
 * pointers, and the rules for running side by side. A recognizer tracks pointers, calls
 * TryBeginInternal to ask Input for permission and then reports through SetState. Input may in
 * turn end a competing gesture through PreemptInternal. ResetToIdle closes the cycle without a
 * callback.
 */
#include "engine/input/gesture.hpp"

#include <algorithm>

#include "engine/input/input.hpp"

namespace engine {

const char* GestureStateName(GestureState s) {
  switch (s) {
    case GestureState::Idle: return "Idle";
    case GestureState::Possible: return "Possible";
    case GestureState::Began: return "Began";
    case GestureState::Executing: return "Executing";
    case GestureState::Ended: return "Ended";
    case GestureState::Cancelled: return "Cancelled";
    case GestureState::Failed: return "Failed";
  }
  return "?";
}

void Gesture::AddFriendlyGesture(Gesture* other) {
  if (!other || other == this) return;
  if (std::find(friends_.begin(), friends_.end(), other) == friends_.end()) friends_.push_back(other);
}

bool Gesture::CanRunWith(const Gesture& other) const {
  if (recognizeSimultaneously || other.recognizeSimultaneously) return true;
  // Identity only: a friend is never dereferenced.
  return std::find(friends_.begin(), friends_.end(), &other) != friends_.end() ||
         std::find(other.friends_.begin(), other.friends_.end(), this) != other.friends_.end();
}

bool Gesture::HasPointer(int id) const {
  return std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; });
}

void Gesture::PointerCancelInternal(const Pointer& p, double now) {
  if (!HasPointer(p.id)) return;
  RemovePointer(p.id);
  if (active())
    SetState(GestureState::Cancelled);
  else if (state_ == GestureState::Possible)
    SetState(GestureState::Failed);
  // While other fingers remain, the Cancelled or Failed state is kept, which stops them from
  // starting the gesture anew.
  if (pointers_.empty()) ResetToIdle();
}

void Gesture::ResetInternal() {
  // Cleared before the callback, so a Cancelled handler sees no tracked pointers.
  pointers_.clear();
  if (active()) SetState(GestureState::Cancelled);
  ResetToIdle();
}

void Gesture::DetachInternal() {
  // The reset comes first so that a Cancelled handler runs while input_ is still set.
  ResetInternal();
  input_ = nullptr;
}

void Gesture::PreemptInternal() {
  if (state_ == GestureState::Possible)
    SetState(GestureState::Failed);
  else if (active())
    SetState(GestureState::Cancelled);
}

void Gesture::SetState(GestureState s) {
  const bool report = s == GestureState::Began || s == GestureState::Executing || s == GestureState::Ended ||
                      s == GestureState::Cancelled || s == GestureState::Failed;
  previousState_ = state_;
  state_ = s;
  // Both state fields are written before the call, so handlers can compare old and new. Changes to
  // Idle or Possible are silent.
  if (report) stateChanged.Invoke(*this);
}

bool Gesture::TryBeginInternal() {
  // A gesture without an Input has no rivals to ask about and may begin at once.
  if (input_ && !input_->RequestBeginInternal(this)) {
    SetState(GestureState::Failed);
    return false;
  }
  return true;
}

void Gesture::ResetToIdle() {
  if (state_ == GestureState::Idle) return;
  previousState_ = state_;
  state_ = GestureState::Idle;
}

void Gesture::AddPointer(const Pointer& p) {
  if (!HasPointer(p.id)) pointers_.push_back(p);
}

void Gesture::UpdatePointer(const Pointer& p) {
  for (auto& q : pointers_)
    if (q.id == p.id) q = p;
}

void Gesture::RemovePointer(int id) {
  std::erase_if(pointers_, [&](const Pointer& p) { return p.id == id; });
}

Vec2 Gesture::Centroid() const {
  // Without pointers the last screen position stands in, which also avoids dividing by zero.
  // Points (0,0) and (10,4) give (5,2).
  if (pointers_.empty()) return screenPosition_;
  Vec2 sum(0, 0);
  for (auto& p : pointers_) sum += p.position;
  return sum / static_cast<float>(pointers_.size());
}

}  // namespace engine
