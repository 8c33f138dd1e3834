#pragma once
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/core/bx_manager.hpp"

namespace game {

/// Stores `self` in its field of the hub it belongs to: the hub on its own object or an ancestor,
/// or the live hub for a service placed elsewhere. A service of a second hub copy (which destroys
/// itself) never overwrites the live hub's fields.
template <class T>
bool RegisterInHub(engine::Ref<T> BXManager::*field, T* self, const char* what) {
  BXManager* own = self->gameObject() ? self->gameObject()->template GetComponentInParent<BXManager>(true) : nullptr;
  BXManager* live = BXManager::instance.get();
  BXManager* hub = own ? own : live;
  if (!hub) {
    engine::Log::Warning(std::string("[Sundrel] ") + what + " found no BXManager to register in");
    return false;
  }
  if (live && hub != live) return false;
  hub->*field = self;
  return true;
}

/// What the live hub holds in `field` (a service or its settings), or nullptr without a hub.
template <class T>
T* FromHub(engine::Ref<T> BXManager::*field) {
  BXManager* hub = BaseManager::BXMANAGER.get();
  return hub ? (hub->*field).get() : nullptr;
}

}  // namespace game
