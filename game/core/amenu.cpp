/*
 * Shows and hides a menu by switching its whole game object on or off.
 */
#include "game/core/amenu.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"

namespace game {

void AMenu::Display() {
  gameObject()->SetActive(true);
}
void AMenu::Hide() {
  gameObject()->SetActive(false);
}

}  // namespace game
