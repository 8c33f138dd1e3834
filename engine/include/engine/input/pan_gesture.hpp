#pragma once
#include "engine/input/gesture.hpp"

namespace engine {

/// Drag of one or more fingers. Begins once the focus point has moved more than
/// `movementThreshold` pixels from where it was pressed (0: at the first movement); then every
/// move reports Executing; the release of the last finger ends it.
/// Began carries the move that crossed the threshold (its delta and distance).
class PanGesture final : public Gesture {
 public:
  float movementThreshold = 0;  ///< pixels; 0 allowed

  /// Focus movement of this update (the latest move), pixels. Zero on Ended.
  Vec2 deltaPosition() const { return delta_; }
  /// Focus position minus where the drag was pressed, pixels (kept continuous when fingers join
  /// or leave).
  Vec2 distanceFromStart() const { return screenPosition_ - start_; }
  Vec2 startPosition() const { return start_; }

  void PointerDownInternal(const Pointer& p, double now) override;
  void PointerMoveInternal(const Pointer& p, double now) override;
  void PointerUpInternal(const Pointer& p, double now) override;

 private:
  void Rebase(Vec2 before);  // a finger joined or left: keep the focus path continuous
  Vec2 start_{0, 0};
  Vec2 delta_{0, 0};
};

}  // namespace engine
