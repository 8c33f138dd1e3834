#pragma once
#include <cstdint>
#include <string>

#include "engine/anim/state_machine_behaviour.hpp"
#include "engine/core/reflect.hpp"

namespace game {

/// On a state of any animation state machine: when the machine leaves that state, the integer
/// parameter `paramName` goes back to `resetValue`.
class ResetAnimationParam : public engine::StateMachineBehaviour {
 public:
  std::string paramName;
  std::int32_t resetValue = 0;

  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

  static void Reflect(engine::BehaviourBuilder<ResetAnimationParam>& b) {
    b.Field("paramName", &ResetAnimationParam::paramName).Field("resetValue", &ResetAnimationParam::resetValue);
  }
};

}  // namespace game
