#pragma once
#include "engine/core/math.hpp"

namespace engine {

/// What happened to a finger (or the mouse button).
enum class PointerPhase { Down, Move, Up, Cancel };

/// One raw pointer event as a front-end or a test script reports it. Positions are screen pixels
/// with the origin at the bottom left.
struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  int id = 0;           ///< finger id; stays the same from Down to Up
  Vec2 position{0, 0};  ///< screen pixels, origin bottom left
};

/// A pointer that is currently down, as gestures and the UI see it.
struct Pointer {
  int id = 0;
  Vec2 position{0, 0};          ///< latest position
  Vec2 previousPosition{0, 0};  ///< position before the latest event
  Vec2 pressPosition{0, 0};     ///< where it went down
  double pressTime = 0;         ///< real seconds (engine unscaled time) when it went down
  bool claimedByUi = false;     ///< the press began on a UI control: world gestures never see it
};

}  // namespace engine
