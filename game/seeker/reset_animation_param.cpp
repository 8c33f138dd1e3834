/*
 * Writes resetValue into the named integer parameter each time its state is left.
 */
#include "game/seeker/reset_animation_param.hpp"

#include "engine/anim/animator.hpp"

namespace game {

void ResetAnimationParam::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&) {
  animator.SetInteger(paramName, resetValue);
}

}  // namespace game
