// The engine's systems in frame order; each module installs its own.
#include "engine/systems.hpp"

#include "engine/assets/assets_system.hpp"

namespace engine {

void InstallSystems(Engine& engine) {
  AssetsSystem::Install(engine);
}

}  // namespace engine
