#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/button.hpp"
#include "game/aids/bonus_choice.hpp"
#include "game/aids/bonus_creator.hpp"

namespace game {

/// The in-game bonus panel (MenuGame::bonusPanel). Init, on every entry to Playing, either carries
/// over what the inventory holds (never offering on the first level, nor twice running a carry-over)
/// or offers two bonuses; a bonus bought here is launched at once (active min(5 s, the creator's
/// delay) later) and the panel stays open until bContinue, so both can be bought.
///
/// The panel shows itself when Init offers while a rewarded advert is ready (offering()).
class BonusesCustom : public BonusChoice {
 public:
  static constexpr float kLaunchDelay = 5;  ///< forceDelay of a purchase here

  engine::Ref<BonusCreator> bonusCreator;     ///< empty: the player's bonus behaviour's creator
  engine::Ref<engine::ui::Button> bContinue;  ///< closes the panel
  int _bonusAgainCounter = 0;

  void Init();
  void Activate();
  /// The last Init offered two bonuses (and the panel opened if a rewarded advert was ready).
  bool offering() const { return _offering; }

  void Awake() override;

  static void Reflect(engine::TypeBuilder<BonusesCustom>& t) {
    t.Field("_bValidate", &BonusesCustom::_bValidate)
        .Field("bonusCreator", &BonusesCustom::bonusCreator)
        .Field("bContinue", &BonusesCustom::bContinue);
  }

 private:
  BonusCreator* Creator() const;
  void Bought(int slot);

  bool _offering = false;
};

}  // namespace game
