/*
 * Keeps the granted bonuses as an array of flags indexed by the enum value. Single reads and
 * writes pass through IndexOf, which maps values outside the enum to -1.
 */
#include "game/aids/bonus_manager.hpp"

namespace game {

namespace {
int IndexOf(BonusManager::Bonus b) {
  const int i = static_cast<int>(b);
  return i >= 0 && i < static_cast<int>(BonusManager::Bonus::Count) ? i : -1;
}
}  // namespace

bool BonusManager::GetBonus(Bonus bonus) const {
  const int i = IndexOf(bonus);
  return i >= 0 && _bonusList[i];
}

void BonusManager::SetBonus(Bonus bonus) {
  const int i = IndexOf(bonus);
  // Testing above 0 rejects both -1 and None, so entry 0 stays false and HasBonus never reports
  // None as a find.
  if (i > 0) _bonusList[i] = true;  // None is nothing to grant
}

void BonusManager::ResetBonuses() {
  _bonusList.fill(false);
}

bool BonusManager::HasBonus(Bonus& prevBonus, Bonus& prevBonus2) const {
  for (int i = 0; i < static_cast<int>(Bonus::Count); ++i) {
    if (!_bonusList[i]) continue;
    if (prevBonus == Bonus::None) {
      // A filled prevBonus marks that the first kind was found. With Compass, Dog and Stick
      // granted, the results are Compass and Dog, and Stick is not reported.
      prevBonus = static_cast<Bonus>(i);
    } else {
      prevBonus2 = static_cast<Bonus>(i);
      return true;
    }
  }
  return prevBonus != Bonus::None;
}

const char* BonusManager::Name(Bonus bonus) {
  switch (bonus) {
    case Bonus::Compass: return "Compass";
    case Bonus::Xray: return "Xray";
    case Bonus::Dog: return "Dog";
    case Bonus::Stick: return "Stick";
    default: return "None";
  }
}

}  // namespace game
