// Ends a headless run whose game time has stopped: nothing a player waits for holds the game's
// clock still this long (an advert pauses it for seconds, not minutes).
#pragma once
#include <cstdio>

#include "engine/core/engine.hpp"

namespace peekaboo {

class Watchdog {
 public:
  static constexpr double kRealSeconds = 600;  ///< of frame time without game time moving
  static constexpr long kFrames = 200000;

  /// Call after each frame; true (with a message on stderr) once game time has stood still too long.
  bool Stalled(engine::Engine& e) {
    const auto& c = e.clock();
    if (c.time > lastTime_ || frames_ < 0) {
      lastTime_ = c.time;
      since_ = c.unscaledTime;
      frames_ = 0;
      return false;
    }
    ++frames_;
    if (frames_ < kFrames && c.unscaledTime - since_ < kRealSeconds) return false;
    std::fprintf(stderr, "peekaboo: watchdog: game time stood at %.3f s for %ld frames; stopping\n", c.time, frames_);
    return true;
  }

 private:
  double lastTime_ = 0;
  double since_ = 0;
  long frames_ = -1;
};

}  // namespace peekaboo
