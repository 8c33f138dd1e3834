/*
 * Runs the base creation step, then deactivates the object unless the caller's flag is set.
 */
#include "game/aids/item.hpp"

#include "engine/core/game_object.hpp"

namespace game {

void Item::ItemAwake(bool isBonus) {
  BXBehaviour::Awake();
  if (!isBonus) gameObject()->SetActive(false);
}

}  // namespace game
