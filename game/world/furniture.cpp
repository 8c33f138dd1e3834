/*
 * Opens a two-leaf piece by handing a single tap on to both doors, after which the doors take taps
 * themselves.
 */
#include "game/world/furniture.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/collider.hpp"

namespace game {

void Furniture::Reflect(engine::TypeBuilder<Furniture>& t) {
  t.Field("leftDoor", &Furniture::leftDoor).Field("rightDoor", &Furniture::rightDoor).Field("icon", &Furniture::icon);
}

void Furniture::OnClick(const engine::RaycastHit& clickInfo) {
  // Nothing in this class enables it again, so later tap rays can reach the leaves' own colliders.
  if (auto* c = gameObject()->GetComponent<engine::Collider>()) c->SetEnabled(false);
  if (Door* d = leftDoor.get()) d->OnClick(clickInfo);
  if (Door* d = rightDoor.get()) d->OnClick(clickInfo);
  if (engine::GameObject* i = icon.get()) i->SetActive(false);
}

}  // namespace game
