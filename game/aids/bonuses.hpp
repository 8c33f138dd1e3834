#pragma once
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/button.hpp"
#include "game/aids/bonus_choice.hpp"

namespace game {

/// The home bonus panel (MenuHome::bonuses): two bonuses for the coming level, each paid by a
/// rewarded advert and stored in the inventory. While it is open the play button is hidden; the
/// refusal bNo fades in after 1.5 s unless a purchase comes first; a purchase brings the play
/// button back (green) and closes the panel.
///
/// The home screen opens it when play is tapped from level 2 on while a rewarded advert is ready,
/// once per visit to the home screen (WantsOffer).
class Bonuses : public BonusChoice {
 public:
  static constexpr float kNoDelay = 1.5f;  ///< seconds before bNo fades in
  static constexpr float kFade = 1.5f;     ///< seconds of a button's fade-in

  engine::Ref<engine::ui::Button> bNo;      ///< play without a bonus
  engine::Ref<engine::ui::Button> bPlay;    ///< the play button shown after a purchase
  engine::Ref<engine::GameObject> bParent;  ///< container of the choice buttons

  void Activate();  ///< draws and shows two choices, hides bNo and bPlay, bNo comes after 1.5 s
  void SetBonuses() {}
  /// Play was tapped: whether to open this panel first (level 2 on, a rewarded advert ready, the
  /// panel not yet offered since its last reset, at least one choice button).
  bool WantsOffer() const;
  void ResetPanel();  ///< Reset(), and the panel may be offered again

  void Awake() override;

  static void Reflect(engine::TypeBuilder<Bonuses>& t) {
    t.Field("bNo", &Bonuses::bNo).Field("bPlay", &Bonuses::bPlay).Field("bParent", &Bonuses::bParent);
  }

 private:
  void Purchase(int slot);
  void ActivatePlay();
  void ActivateNo();
  void Activate(engine::ui::Button* button);

  bool _offered = false;
};

}  // namespace game
