// Every component type of this module that scene files may name, listed once. A new component
// goes here (and nowhere else); a type missing here loads as "unknown component type".
#include "engine/anim/register_types.hpp"

#include "animator_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/tween_animation.hpp"
#include "engine/core/register_types.hpp"
#include "engine/core/registry.hpp"
#include "tween_system.hpp"

namespace engine {

void RegisterAnimTypes() {
  if (!ComponentRegistry::BeginRegistration("engine::RegisterAnimTypes()")) return;
  RegisterCoreTypes();
  ComponentRegistry::Register<TweenAnimation>("TweenAnimation");
  ComponentRegistry::Register<Animator>("Animator");
}

void InstallAnimSystems(Engine& engine) {
  internal::TweenSystem::Install(engine);
  AnimatorSystem::Install(engine);
}

}  // namespace engine
