/*
 * Calls OnDestroyNotQuitting on destruction unless this component or the engine is shutting down.
 */
#include "game/core/base_manager.hpp"

#include "engine/core/engine.hpp"

namespace game {

void BaseManager::OnApplicationQuit() {
  isQuitting = true;
}

void BaseManager::OnDestroy() {
  if (!isQuitting && !(engine() && engine()->isQuitting())) OnDestroyNotQuitting();
}

}  // namespace game
