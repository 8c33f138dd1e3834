#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/core/handle.hpp"
#include "game/aids/bonus_manager.hpp"
#include "game/core/bx_behaviour.hpp"

namespace engine::ui {
class Button;
}

namespace game {

class BonusActivation;

/// What the home panel and the in-game panel share: two slots drawn by weight from the choice
/// buttons (slot 1 redrawn until it differs from slot 0) and the carry-over parity of Reset: a
/// bonus bought on a panel survives exactly one reset of that panel and is cleared at the second.
///
/// With a single choice button only slot 0 is offered; with none nothing is (offerCount()).
class BonusChoice : public BXBehaviour {
 public:
  static constexpr int kNoSlot = -1;  ///< a slot left empty (fewer than two buttons)

  std::vector<engine::Ref<engine::ui::Button>> _bValidate;  ///< the choice buttons
  std::vector<engine::Ref<BonusActivation>> _bonusInfos;    ///< their BonusActivation, same order
  bool _bonusActive = false;                                ///< a bonus bought here is carried
  int _currentTimeBonusActive = 0;                          ///< resets counted while carrying
  std::array<int, 2> bonusIndexes{kNoSlot, kNoSlot};        ///< buttons offered in slots 0 and 1

  /// Carry-over parity, then (unless kept) the inventory cleared, the buttons reset and hidden.
  void Reset();
  void ActivateLastBonus(BonusManager::Bonus prevBonus);
  void EnableBonus(int activatedBonus, int bonusIndex);
  /// A button index drawn with probability chance / total (0 without buttons).
  int SelectIndex();
  void SelectTwoBonuses();
  void SetActive() { _bonusActive = true; }

  /// Slots a draw can fill: 2, or 1 with a single button, or 0.
  int offerCount() const;
  /// The button in slot k, nullptr for an empty slot.
  engine::ui::Button* SlotButton(int k) const;
  BonusActivation* SlotInfo(int k) const;

 protected:
  static BonusManager* Inventory();
  /// Replaces every click handler of slot k with a rewarded-advert request; `bought` runs with k when
  /// the reward is earned.
  void WireSlots(std::function<void(int)> bought);
};

}  // namespace game
