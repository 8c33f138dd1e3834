#pragma once
// The state behaviour interface alone, for the animator and its users; declaring a behaviour's
// fields and registering types is engine/anim/state_machine_behaviour.hpp (it parses JSON).
#include <string>

namespace engine {

class Animator;

/// What a state behaviour is told about the state it belongs to.
struct AnimatorStateInfo {
  const std::string* name = nullptr;
  int layer = 0;
  float normalizedTime = 0;  ///< whole loops plus the fraction of the current one
  float length = 0;          ///< seconds of one loop at speed 1
  bool loop = false;
  bool IsName(const std::string& n) const { return name && *name == n; }
};

/// Code attached to a state of an animation state machine (listed under the state's "behaviours" in
/// the controller file). Each Animator gets its own instances. Call contract, per layer:
///  - OnStateEnter: when a transition into the state starts (or the default state is entered at the
///    first animation step, and after Rebind);
///  - OnStateUpdate: every animation step while the state is current or being entered;
///  - OnStateExit: when the transition out of the state ends (at once for transitions without
///    crossfade), or when Play() leaves it.
/// Callbacks may set parameters, play states, or destroy the animated object.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {}
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) {}
};

}  // namespace engine
