/*
 * Runs the draw, display and purchase wiring of a two-slot bonus offer for the panels that derive
 * from it. A draw picks indexes into the button list, stores them in bonusIndexes and shows those
 * buttons; wiring and the slot lookups then go through the stored indexes, so a draw has to come
 * first. The button list and the list of BonusActivation run in parallel and must keep equal
 * length and order. Reset hides everything again, unless a purchase is being carried over.
 */
#include "game/aids/bonus_choice.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/ui/button.hpp"
#include "game/aids/bonus_activation.hpp"
#include "game/core/game.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

BonusManager* BonusChoice::Inventory() {
  return game() ? game()->bonusManager.get() : nullptr;
}

void BonusChoice::Reset() {
  const bool wasActive = _bonusActive;
  // Only resets made while carrying are counted. After a first purchase the count goes from 0 to
  // 1, which is odd, so the function returns early; the next reset makes it 2, the flag drops and
  // everything is cleared.
  if (_bonusActive) _currentTimeBonusActive += 1;
  if (_currentTimeBonusActive % 2 == 0)
    _bonusActive = false;
  else if (wasActive)
    return;  // the bought bonus, its marker and the inventory stay as they are
  if (BonusManager* inv = Inventory()) inv->ResetBonuses();
  _bonusInfos.clear();
  for (const auto& b : _bValidate) {
    BonusActivation* info = b ? b->gameObject()->GetComponent<BonusActivation>() : nullptr;
    if (b && !info)
      engine::Log::Error("[BonusChoice] the choice button " + b->gameObject()->name + " has no BonusActivation");
    // A null is stored too, since skipping it would shift the later entries away from their
    // buttons.
    _bonusInfos.emplace_back(info);
    if (info) info->Reset();
  }
  for (const auto& b : _bValidate) screens::SetShown(b.get(), false);
}

void BonusChoice::ActivateLastBonus(BonusManager::Bonus prevBonus) {
  if (prevBonus == BonusManager::Bonus::None) return;
  if (BonusManager* inv = Inventory()) inv->SetBonus(prevBonus);
}

// Walks the weights, subtracting each one passed. With weights 1, 3 and 2 and a draw of 4, the
// remainder goes 4, 3, 0 and index 2 is returned. An entry of weight 0 cannot be hit, as the
// remainder is never below 0.
int BonusChoice::SelectIndex() {
  int total = 0;
  for (const auto& i : _bonusInfos) total += i ? i->Chance() : 0;
  if (total <= 0) return 0;
  int r = engine::Random::RangeInt(0, total);
  for (size_t k = 0; k < _bonusInfos.size(); ++k) {
    const int c = _bonusInfos[k] ? _bonusInfos[k]->Chance() : 0;
    if (r < c) return static_cast<int>(k);
    r -= c;
  }
  return 0;
}

int BonusChoice::offerCount() const {
  return _bValidate.size() >= 2 ? 2 : static_cast<int>(_bValidate.size());
}

void BonusChoice::SelectTwoBonuses() {
  if (_bonusInfos.size() != _bValidate.size()) {  // never reset yet
    _bonusInfos.clear();
    for (const auto& b : _bValidate)
      _bonusInfos.emplace_back(b ? b->gameObject()->GetComponent<BonusActivation>() : nullptr);
  }
  const int a = SelectIndex();
  const int b = SelectIndex();
  // Slot 0 has to be settled first, because filling slot 1 compares against its stored index.
  EnableBonus(0, a);
  EnableBonus(1, b);
}

void BonusChoice::EnableBonus(int activatedBonus, int bonusIndex) {
  if (activatedBonus < 0 || activatedBonus > 1) return;
  const int n = static_cast<int>(_bValidate.size());
  // Slot 1 must differ from slot 0: with fewer than two buttons it stays empty instead of
  // redrawing for ever.
  if (activatedBonus >= offerCount()) {
    bonusIndexes[activatedBonus] = kNoSlot;
    return;
  }
  // The check above has already turned away an empty list, so n is at least 1 and the modulo is
  // defined.
  int index = bonusIndex % n;
  // After 1000 redraws that hit the same button, the next one in the list is taken: with three
  // buttons and slot 0 on index 2, slot 1 gets (2 + 1) % 3 = 0.
  if (activatedBonus == 1) {
    // Every other button weighs at least 1, unless a content error left it without a BonusActivation.
    for (int tries = 0; index == bonusIndexes[0]; ++tries) index = tries < 1000 ? SelectIndex() % n : (index + 1) % n;
  }
  bonusIndexes[activatedBonus] = index;
  screens::SetShown(_bValidate[index].get(), true);
}

engine::ui::Button* BonusChoice::SlotButton(int k) const {
  if (k < 0 || k > 1) return nullptr;
  const int i = bonusIndexes[k];
  return i >= 0 && i < static_cast<int>(_bValidate.size()) ? _bValidate[i].get() : nullptr;
}

// Can be null where SlotButton(k) is not, when that button carries no BonusActivation, so callers
// test it separately.
BonusActivation* BonusChoice::SlotInfo(int k) const {
  if (k < 0 || k > 1) return nullptr;
  const int i = bonusIndexes[k];
  return i >= 0 && i < static_cast<int>(_bonusInfos.size()) ? _bonusInfos[i].get() : nullptr;
}

void BonusChoice::WireSlots(std::function<void(int)> bought) {
  for (int k = 0; k < 2; ++k) {
    engine::ui::Button* b = SlotButton(k);
    if (!b) continue;
    // Slots are wired again after each draw; a handler left from an earlier one would request a
    // second advert on the same click.
    b->onClick.RemoveAll();
    engine::Ref<BonusChoice> self(this);
    b->onClick.Add(
        [self, bought, k] {
          screens::ShowRewarded([self, bought, k](bool done) {
            if (done && self) bought(k);
          });
        },
        this);
  }
}

}  // namespace game
