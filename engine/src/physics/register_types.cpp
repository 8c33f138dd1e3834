// Every component type of this module that scene files may name, listed once. A new component
// goes here (and nowhere else); a type missing here loads as "unknown component type".
#include "engine/physics/register_types.hpp"

#include "engine/core/register_types.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "world.hpp"

namespace engine {

void RegisterPhysicsTypes() {
  if (!ComponentRegistry::BeginRegistration("engine::RegisterPhysicsTypes()")) return;
  RegisterCoreTypes();
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<SphereCollider>("SphereCollider");
  ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
}

void InstallPhysicsSystems(Engine& engine) {
  physics_internal::World::Install(engine);
}

}  // namespace engine
