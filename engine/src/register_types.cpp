// The engine's registration functions in dependency order; each module lists its own types.
#include "engine/register_types.hpp"

#include "engine/anim/register_types.hpp"
#include "engine/audio/register_types.hpp"
#include "engine/core/register_types.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/register_types.hpp"
#include "engine/render/register_types.hpp"
#include "engine/ui/register_types.hpp"

namespace engine {

void RegisterEngineTypes() {
  if (!ComponentRegistry::BeginRegistration("engine::RegisterEngineTypes()")) return;
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  RegisterAnimTypes();
  RegisterUiTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
}

}  // namespace engine
