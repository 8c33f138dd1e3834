#pragma once
#include "engine/input/gesture.hpp"

namespace engine {

/// Single tap: succeeds (state Ended) when every finger of the press is released within
/// `timeLimit` seconds of the first press and no finger strayed further than the distance limit
/// from where it went down; otherwise Failed. Time is real time.
class TapGesture final : public Gesture {
 public:
  static constexpr float kDefaultTimeLimit = 0.4f;       ///< seconds
  static constexpr float kDefaultDistanceInches = 0.3f;  ///< movement tolerance at the device density

  float timeLimit = kDefaultTimeLimit;
  /// Movement tolerance in pixels; negative means the default, kDefaultDistanceInches at
  /// Input::dpi().
  float distanceLimit = -1;
  float EffectiveDistanceLimit() const;

  void PointerDownInternal(const Pointer& p, double now) override;
  void PointerMoveInternal(const Pointer& p, double now) override;
  void PointerUpInternal(const Pointer& p, double now) override;
  void UpdateInternal(double now) override;

 private:
  void Fail();
  double startTime_ = 0;
};

}  // namespace engine
