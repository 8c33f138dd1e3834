// The bot between storeys: on a walk whose next step is a staircase or an elevator it stops at the
// foot, the landing or the station's front, faces what a player taps there (the first or last step,
// the station's closed leaves), taps it and waits for the guided move to set it down on the other
// floor. Elevators are planned only from the station that holds the cabin.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "game/level/nav_graph.hpp"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace bot {

class Storeys {
 public:
  struct Hooks {
    std::function<void(engine::Vec2, const std::string&)> tap;  ///< a tap at a screen point
    std::function<void(float yawError, float ratio)> steer;     ///< turn (and walk) with the drag
    std::function<void()> release;                              ///< lift the finger
    std::function<bool()> fingerDown;
    std::function<engine::Camera*()> camera;
    std::function<engine::GameObject*(engine::Vec2)> firstTapped;  ///< what a tap there would meet
    std::function<void(const std::string&)> say;
    std::function<void()> progress;
    std::function<double()> now;  ///< game time
  };
  enum class Result { None, Busy, Replan };

  explicit Storeys(Hooks hooks) : h_(std::move(hooks)) {}

  /// The walking graph's filter: an elevator only from the station its cabin stands at, and not
  /// while it rides.
  static bool Usable(int from, int to, const game::NavGraph::Action& action);

  /// Called each frame of a walk before steering to path[wp]. Busy while it handles the step into
  /// path[wp] from path[wp - 1] (it advances wp once the seeker stands there); Replan when that step
  /// can no longer be taken (the cabin went elsewhere); None when the step is a plain walk.
  Result Act(game::NavGraph& nav, const std::vector<int>& path, size_t& wp, const engine::Vec3& seeker, float yaw);
  void Reset();

 private:
  /// The point to tap and the object a tap there must reach.
  bool Target(const game::NavGraph::Action& a, bool up, engine::Vec3& point, engine::GameObject*& object) const;

  Hooks h_;
  int lastFrom_ = -1, lastTo_ = -1;
  double tappedAt_ = -100;
  int taps_ = 0;
};

}  // namespace bot
