// Every component type of this module that scene files may name, listed once. A new component
// goes here (and nowhere else); a type missing here loads as "unknown component type".
#include "engine/render/register_types.hpp"

#include "engine/core/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/register_types.hpp"

namespace engine {

void RegisterRenderTypes() {
  if (!ComponentRegistry::BeginRegistration("engine::RegisterRenderTypes()")) return;
  RegisterUiTypes();
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<Light>("Light");
  ComponentRegistry::Register<SceneLighting>("SceneLighting");
  ComponentRegistry::Register<OutlineRenderer>("OutlineRenderer");
  ComponentRegistry::Register<Outline>("Outline");
}

}  // namespace engine
