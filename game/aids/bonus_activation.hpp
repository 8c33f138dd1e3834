#pragma once
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/image.hpp"
#include "game/aids/bonus_manager.hpp"
#include "game/core/bx_behaviour.hpp"

namespace game {

/// One choice button of a bonus panel: the kind it offers, its weight in the draw, and the marker
/// shown (with a green image) once bought. Outside adverts the button is interactable exactly
/// while a rewarded advert is ready.
class BonusActivation : public BXBehaviour {
 public:
  static constexpr int kMinChance = 1;
  static constexpr int kMaxChance = 20;

  BonusManager::Bonus bonus = BonusManager::Bonus::None;  ///< the kind this button offers
  int chance = 10;                                        ///< weight in the draw, 1 to 20
  engine::Ref<engine::GameObject> active;                 ///< shown once bought

  void Activated();  ///< green image, marker shown
  void Reset();      ///< white image, marker hidden
  bool bought() const { return _bought; }
  /// The weight the draw uses (kept to 1..20).
  int Chance() const;

  void Awake() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<BonusActivation>& t) {
    t.Field("bonus", &BonusActivation::bonus)
        .Field("chance", &BonusActivation::chance)
        .Field("active", &BonusActivation::active);
  }

 private:
  engine::ui::Image* Img();

  engine::Color _greenColor{0, 1, 0, 1};
  engine::Ref<engine::ui::Image> _image;
  bool _bought = false;
};

}  // namespace game
