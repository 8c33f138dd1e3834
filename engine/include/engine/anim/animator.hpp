#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/animator_controller.hpp"
#include "engine/anim/state_behaviour.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace engine {

/// Plays an animation state machine (AnimatorController) on its object ("Animator" in scene files):
///   {"type": "Animator", "fields": {"controller": "Animations/Kid", "speed": 1, "unscaledTime": false}}
///
/// Each animation step (after tweens, before LateUpdate), while enabled and active, every layer:
///  1. enters its state if it has not yet (OnStateEnter);
///  2. advances the state's time by dt x speed x the state's speed (x its speed parameter) and fires the
///     clip events passed, by calling OnAnimationEvent(function) on every component of this object
///     (a warning, once per name, when none handles it);
///  3. if no crossfade runs, takes the first transition whose conditions hold (any-state transitions
///     first, then the state's own, in file order), consuming the triggers it tested;
///  4. writes the pose: every animated channel starts from the value it had when bound, then layers
///     apply in order (a crossfade blends the two states).
/// The animator owns the channels its controller animates: other writes to them are overwritten.
/// Unknown parameter names (and wrong kinds) log a warning and change nothing.
class Animator : public Component {
 public:
  static void Reflect(TypeBuilder<Animator>& t);

  std::string controller;     ///< resource path of the controller file
  float speed = 1;            ///< playback speed of every layer (0 freezes)
  bool unscaledTime = false;  ///< true: runs on real time (at time scale 0 too)

  /// Replaces the controller (code-built or preloaded) and rebinds.
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* runtimeController() const { return controller_.get(); }

  // ---- parameters ----
  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetBool(const std::string& name) const;  ///< also reads whether a trigger is set
  int GetInteger(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // ---- states ----
  /// Back to the default states and default parameter values; re-finds the animated objects by path
  /// (after parts of the model were replaced) and puts back the pose they had when first bound.
  void Rebind();
  /// Jumps to a state now (no crossfade), leaving the current one.
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
  /// Crossfades to a state over `seconds`.
  void CrossFade(const std::string& state, float seconds, int layer = 0);
  const std::string& GetCurrentStateName(int layer = 0) const;  ///< source state during a crossfade
  bool IsInState(const std::string& state, int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  float GetCurrentStateNormalizedTime(int layer = 0) const;
  /// Clips the current state plays on `layer` (0 without a controller).
  int GetCurrentClipCount(int layer = 0) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }

  /// First behaviour of type T on any state.
  template <class T>
  T* GetBehaviour() const;

  /// Runs one animation step of `dt` seconds (before speed). The animation system calls it.
  void StepInternal(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct ChannelValue {
    Vec3 v{0, 0, 0};
    Quat q{1, 0, 0, 0};
  };
  struct LayerRuntime {
    int state = 0;
    double time = 0;  // seconds of state time
    bool entered = false;
    bool fresh = true;  // events at the very start time fire
    int next = -1;      // crossfade destination
    double nextTime = 0;
    bool nextFresh = true;
    float fadeElapsed = 0;
    float fadeDuration = 0;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
  };

  bool Bind();
  void ResetRuntime();
  int Param(const std::string& name, AnimatorParameterType type, const char* what) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double before, double after) const;
  const AnimatorTransition* PickTransition(int layer, double before, double after) const;
  void StartTransition(int layer, const AnimatorTransition& t);
  void SwitchTo(int layer, int state, double time);
  /// Calls each behaviour of the state; false once one destroys the animator or changes its state.
  template <class Call>
  bool EachBehaviour(int layer, int state, Call&& call);
  bool CallEnter(int layer, int state);
  bool CallExit(int layer, int state);
  bool FireEvents(int layer, int state, double before, double after, bool fresh);
  bool Dispatch(const std::string& function);
  bool CallUpdate(int layer, int state, double time);
  double StateDelta(const AnimatorState& s, float dt) const;
  void EvaluateState(int layer, int state, double time, std::vector<ChannelValue>& pose,
                     std::vector<char>& touched) const;
  void WritePose();
  AnimatorStateInfo Info(int layer, int state, double time) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> values_;  // one per parameter
  std::vector<LayerRuntime> layers_;
  std::vector<Ref<Transform>> targets_;  // one per channel
  std::vector<ChannelValue> defaults_;
  std::vector<ChannelValue> pose_, layerPose_, fadePose_;
  std::vector<char> touched_, fadeTouched_;
  std::unordered_set<std::string> unhandledEvents_;
  unsigned generation_ = 0;  // bumped by Rebind/Play/SetController: callbacks changed the machine
  int slot_ = -1;
  friend class AnimatorSystem;
};

template <class T>
T* Animator::GetBehaviour() const {
  for (auto& l : layers_)
    for (auto& state : l.behaviours)
      for (auto& b : state)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
  return nullptr;
}

}  // namespace engine
