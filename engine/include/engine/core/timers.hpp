#pragma once
#include <cstdint>
#include <functional>

namespace engine {

/// What a timed wait waits for.
struct Wait {
  enum class Kind { GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until };
  Kind kind = Kind::NextFrame;
  double seconds = 0;
  std::function<bool()> until;  ///< Kind::Until: polled once per frame after the per-frame step

  static Wait Seconds(double s) { return {Kind::GameSeconds, s, {}}; }      ///< game time (stops at time scale 0)
  static Wait RealSeconds(double s) { return {Kind::RealSeconds, s, {}}; }  ///< real time
  static Wait NextFrame() { return {Kind::NextFrame, 0, {}}; }
  static Wait EndOfFrame() { return {Kind::EndOfFrame, 0, {}}; }
  static Wait Until(std::function<bool()> f) { return {Kind::Until, 0, std::move(f)}; }
};

/// Identifies one running wait; 0 is "none".
struct TimerHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TimerHandle&) const = default;
};

}  // namespace engine
