/*
 * Decides on each Init whether to offer bonuses during play, and launches what is bought directly
 * through a creator. Purchases here do not write to the inventory; they set the carry flag, which
 * decides what the Reset at the start of the next Init does.
 */
#include "game/aids/bonuses_custom.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "game/aids/bonus_activation.hpp"
#include "game/aids/bonus_behaviour.hpp"
#include "game/aids/bonus_creator.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void BonusesCustom::Awake() {
  BXBehaviour::Awake();
  if (bContinue) bContinue->onClick.Add([this] { screens::SetShown(gameObject(), false); }, this);
}

BonusCreator* BonusesCustom::Creator() const {
  if (bonusCreator) return bonusCreator.get();
  Player* p = player();
  return p && p->bonusBehaviour ? p->bonusBehaviour->bonusCreator() : nullptr;
}

void BonusesCustom::Init() {
  // Comes before the inventory is read: unless a purchase is being carried, it clears every flag,
  // and HasBonus below then finds nothing.
  Reset();
  BonusManager::Bonus p1 = BonusManager::Bonus::None;
  BonusManager::Bonus p2 = BonusManager::Bonus::None;
  const DataManager* data = dataManager();
  const int level = data ? data->GetLevel() : DataManager::DEFAULT_LEVEL;
  bool offer;
  if (level == DataManager::DEFAULT_LEVEL)
    offer = false;
  else if (_bonusAgainCounter > 0)
    offer = true;
  else if (BonusManager* inv = Inventory(); inv && inv->HasBonus(p1, p2))
    offer = false;
  else
    offer = true;
  _offering = offer && offerCount() > 0;
  if (!offer) {
    // An Init without an offer leaves the counter above 0, so the next one past the first level
    // offers without asking the inventory, and sets it back to 0.
    _bonusAgainCounter += 1;
    // On the first level the inventory was not asked, so both kinds are still None and these calls
    // do nothing.
    ActivateLastBonus(p1);
    ActivateLastBonus(p2);
    screens::SetShown(gameObject(), false);
    return;
  }
  _bonusAgainCounter = 0;
  // The slots are drawn and wired even if the panel then stays hidden for want of an advert.
  Activate();
  // Nothing can be bought without a rewarded advert: the panel only opens when one is ready.
  screens::SetShown(gameObject(), _offering && screens::RewardedReady());
}

void BonusesCustom::Activate() {
  SelectTwoBonuses();
  WireSlots([this](int k) { Bought(k); });
}

void BonusesCustom::Bought(int slot) {
  CancelInvoke();
  StopAllWaits();
  BonusActivation* info = SlotInfo(slot);
  if (info) {
    // With the creator's default of 3.5 s the aid comes into use after 3.5 s, not 5.
    if (BonusCreator* c = Creator()) c->LaunchBonus(info->bonus, kLaunchDelay);
    info->Activated();
  }
  _bonusActive = true;
}

}  // namespace game
