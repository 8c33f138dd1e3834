/*
 * Turns the seeker's way through a trigger volume into HUD state: entering stores this pickup on
 * the HUD and shows the button, leaving hides the button. Colliders without the seeker's tag are
 * ignored.
 */
#include "game/aids/physic_bonus.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/button.hpp"
#include "game/core/game.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

namespace {
MenuGame* Hud() {
  Game* g = BXBehaviour::game();
  // The cast gives null for a missing menu or one of another type, so callers test the result.
  return g ? dynamic_cast<MenuGame*>(g->menuGame.get()) : nullptr;
}
bool IsSeeker(const engine::Collider* c) {
  return c && c->gameObject()->CompareTag("Player");
}
}  // namespace

void PhysicBonus::OnTriggerEnter(engine::Collider* other) {
  if (!IsSeeker(other)) return;
  if (MenuGame* hud = Hud()) {
    hud->bonus = this;
    screens::SetShown(hud->bGetBonus.get(), true);
  }
}

void PhysicBonus::OnTriggerExit(engine::Collider* other) {
  if (!IsSeeker(other)) return;
  if (MenuGame* hud = Hud()) screens::SetShown(hud->bGetBonus.get(), false);
}

}  // namespace game
