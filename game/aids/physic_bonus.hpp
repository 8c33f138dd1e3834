#pragma once
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/aids/bonus_manager.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// A bonus pickup lying in the house: a trigger volume offering one kind. The seeker ("Player")
/// walking in makes it the HUD's pickup and shows get-bonus; walking out hides the button (the HUD
/// keeps pointing at the last pickup entered). The HUD's paid tap hides it and launches its kind at
/// once. It sits on "InteractIgnored" so taps pass through it.
class PhysicBonus : public BXBehaviour {
 public:
  BonusManager::Bonus bonus = BonusManager::Bonus::None;  ///< the kind it grants

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  static void Reflect(engine::TypeBuilder<PhysicBonus>& t) { t.Field("bonus", &PhysicBonus::bonus); }
};

}  // namespace game
