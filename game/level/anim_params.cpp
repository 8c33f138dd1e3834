/*
 * Wraps animator calls so that a null animator is harmless: setters do nothing, and getters return
 * null, false or 0. The result of Find can therefore be passed straight to the other functions
 * without a check.
 */
#include "game/level/anim_params.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"

namespace game::anim {

engine::Animator* Find(engine::GameObject* root) {
  return root ? root->GetComponentInChildren<engine::Animator>(true) : nullptr;
}
engine::Transform* Node(engine::Animator* a) {
  return a ? a->transform() : nullptr;
}
void SetBool(engine::Animator* a, const std::string& name, bool value) {
  if (a) a->SetBool(name, value);
}
void SetInteger(engine::Animator* a, const std::string& name, int value) {
  if (a) a->SetInteger(name, value);
}
void SetTrigger(engine::Animator* a, const std::string& name) {
  if (a) a->SetTrigger(name);
}
void Rebind(engine::Animator* a) {
  if (a) a->Rebind();
}
int PlayingClipCount(engine::Animator* a) {
  // Counts clips on layer 0 alone; a 0 can also mean there is no animator.
  return a ? a->GetCurrentClipCount(0) : 0;
}
bool GetBool(engine::Animator* a, const std::string& name) {
  return a ? a->GetBool(name) : false;
}
int GetInteger(engine::Animator* a, const std::string& name) {
  return a ? a->GetInteger(name) : 0;
}

}  // namespace game::anim
