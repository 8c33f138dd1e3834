#pragma once

namespace engine {

/// Clock of one engine. Game time is scaled by timeScale (which may be 0); real time is not.
struct Clock {
  /// Frame times are floats, so sums of them miss round figures by a hair: a wait or delayed
  /// destruction this close to its due time is due (five 0.02 s frames make 0.1 s).
  static constexpr double kDueSlack = 1e-5;
  double time = 0;              ///< game seconds since start
  double unscaledTime = 0;      ///< real seconds since start
  double fixedTime = 0;         ///< game time of the last fixed step
  float deltaTime = 0;          ///< game seconds of this frame
  float unscaledDeltaTime = 0;  ///< real seconds of this frame
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  ///< a stalled frame counts at most this much game time
  int maxFixedStepsPerFrame = 20;        ///< covers maximumDeltaTime, so physics keeps up with game time
  long frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

/// Static access to the current engine's clock (game code reads time the usual way). There is no
/// time without an engine: calling these with none is a programmer error.
class Time {
 public:
  static float time();
  static float deltaTime();  ///< fixedDeltaTime while inside a fixed step
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);  ///< clamped to >= 0
  static long frameCount();
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
};

}  // namespace engine
