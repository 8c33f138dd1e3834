/*
 * Marks kids that touch a growing trigger volume. Awake makes sure there is a body for trigger
 * events, Start begins the growth and sets the end of the zone, and each contact adds an outline
 * with its own timer.
 */
#include "game/aids/bonus_zone.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/outline.hpp"
#include "game/core/game.hpp"
#include "game/level/kid.hpp"

namespace game {

void BonusZone::Awake() {
  BXBehaviour::Awake();
  // Kids carry no body, and a trigger pair needs one.
  if (!gameObject()->GetComponent<engine::Rigidbody>()) {
    auto* rb = gameObject()->AddComponent<engine::Rigidbody>();
    if (rb) {
      rb->SetUseGravity(false);
      // Kinematic and without gravity, the body neither falls nor is pushed, so the zone stays
      // where it was placed.
      rb->SetIsKinematic(true);
    }
  }
}

void BonusZone::Start() {
  if (Game* g = game())
    if (g->trash) transform()->SetParent(g->trash.get(), true);
  engine::Tween::Scale(transform(), size, kGrowTime).SetEase(engine::Ease::InBounce);
  col = engine::Color(1, 0, 0, 1);
  engine::Engine::Get().Destroy(gameObject(), kLifetime);
}

void BonusZone::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  Kid* kid = other->gameObject()->GetComponentInParent<Kid>(true);
  if (!kid) return;
  auto* outline = kid->gameObject()->AddComponent<engine::Outline>();
  if (!outline) return;
  outline->ConstantOn(col);
  outline->SetOverlay(true);
  // Removes the outline component, not the kid. An outline added 2 s into the zone's life lasts
  // until 5 s, well after the zone itself is gone.
  engine::Engine::Get().Destroy(outline, kOutlineTime);
}

}  // namespace game
