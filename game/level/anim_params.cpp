#include "game/level/anim_params.hpp"

#include "engine/core/game_object.hpp"

namespace game::anim {

engine::Animator* Find(engine::GameObject*) {
  return nullptr;
}
engine::Transform* Node(engine::Animator*) {
  return nullptr;
}
void SetBool(engine::Animator*, const std::string&, bool) {}
void SetInteger(engine::Animator*, const std::string&, int) {}
void SetTrigger(engine::Animator*, const std::string&) {}
void Rebind(engine::Animator*) {}
int PlayingClipCount(engine::Animator*) {
  return 0;
}
bool GetBool(engine::Animator*, const std::string&) {
  return false;
}
int GetInteger(engine::Animator*, const std::string&) {
  return 0;
}

}  // namespace game::anim
