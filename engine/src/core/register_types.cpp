// Every component type of this module that scene files may name, listed once. A new component
// goes here (and nowhere else); a type missing here loads as "unknown component type".
#include "engine/core/register_types.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace engine {

void RegisterCoreTypes() {
  if (!ComponentRegistry::BeginRegistration("engine::RegisterCoreTypes()")) return;
  ComponentRegistry::Register<Transform>("Transform");
}

}  // namespace engine
