// Every component type of this module that scene files may name, listed once. A new component
// goes here (and nowhere else); a type missing here loads as "unknown component type".
#include "engine/audio/register_types.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/register_types.hpp"
#include "engine/core/registry.hpp"

namespace engine {

void RegisterAudioTypes() {
  if (!ComponentRegistry::BeginRegistration("engine::RegisterAudioTypes()")) return;
  RegisterCoreTypes();
  ComponentRegistry::Register<AudioSource>("AudioSource");
  ComponentRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace engine
