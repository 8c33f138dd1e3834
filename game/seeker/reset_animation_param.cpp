#include "game/seeker/reset_animation_param.hpp"

#include "engine/anim/animator.hpp"

namespace game {

ENGINE_REGISTER_STATE_BEHAVIOUR(ResetAnimationParam, "ResetAnimationParam");

void ResetAnimationParam::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&) {
  animator.SetInteger(paramName, resetValue);
}

}  // namespace game
