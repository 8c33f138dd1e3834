#pragma once
#include <string>

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace game::anim {

/// Null-safe access to the animation state machines of kids and the seeker (an object without
/// one simply shows no animation).
engine::Animator* Find(engine::GameObject* root);  ///< first state machine in the hierarchy
engine::Transform* Node(engine::Animator* a);      ///< the animated object's transform
void SetBool(engine::Animator* a, const std::string& name, bool value);
void SetInteger(engine::Animator* a, const std::string& name, int value);
void SetTrigger(engine::Animator* a, const std::string& name);
void Rebind(engine::Animator* a);
int PlayingClipCount(engine::Animator* a);  ///< clips the first layer plays now
bool GetBool(engine::Animator* a, const std::string& name);
int GetInteger(engine::Animator* a, const std::string& name);

}  // namespace game::anim
