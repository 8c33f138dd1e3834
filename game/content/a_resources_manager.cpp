/*
 * Puts off unloading to the next Update, so that several requests made before it end in one
 * unload, and writes loader messages when the hub's configuration enables them.
 */
#include "game/content/a_resources_manager.hpp"

#include "game/core/bx_config.hpp"
#include "game/core/bx_manager.hpp"

namespace game {

void AResourcesManager::DebugLog(const std::string& message) const {
  BXManager* hub = BXManager::instance.get();
  if (!hub || !hub->bxConfig || !hub->bxConfig->HasLog(SDResourceLoad)) return;
  engine::Log::Info("[Sundrel - Ressource Loader] " + message);
}

void AResourcesManager::Update() {
  if (!_needUnload) return;
  _needUnload = false;
  engine::Engine::Get().resources().UnloadUnusedAssets();
}

}  // namespace game
