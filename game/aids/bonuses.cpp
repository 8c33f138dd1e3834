/*
 * Drives the home offer from draw to purchase or refusal. Activate draws and wires the two slots
 * and starts a timer for the refusal button; an earned reward leads to Purchase, which stops that
 * timer, fills the inventory and closes the panel. The refusal instead enters Playing from the
 * callback of an interstitial.
 */
#include "game/aids/bonuses.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/aids/bonus_activation.hpp"
#include "game/core/game.hpp"
#include "game/level/hub_calls.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void Bonuses::Awake() {
  BXBehaviour::Awake();
  _bValidate.clear();
  if (bParent)
    for (engine::ui::Button* b : bParent->GetComponentsInChildren<engine::ui::Button>(false))
      _bValidate.emplace_back(b);
}

bool Bonuses::WantsOffer() const {
  const DataManager* data = dataManager();
  // Without a data manager the level counts as the default one, so no offer is made.
  const int level = data ? data->GetLevel() : DataManager::DEFAULT_LEVEL;
  return !_offered && level > DataManager::DEFAULT_LEVEL && offerCount() > 0 && screens::RewardedReady();
}

void Bonuses::ResetPanel() {
  _offered = false;
  Reset();
}

void Bonuses::Activate() {
  // Set on opening, not on purchase, so a refused offer is not repeated either until ResetPanel.
  _offered = true;
  SelectTwoBonuses();
  screens::SetShown(bNo.get(), false);
  screens::SetShown(bPlay.get(), false);
  // Must follow the draw, because wiring looks the buttons up through the indexes just stored.
  WireSlots([this](int k) { Purchase(k); });
  if (bNo) {
    bNo->onClick.RemoveAll();
    bNo->onClick.Add(
        [] {
          screens::ShowInterstitial([] {
            if (Game* g = game()) g->SetState(Game::States::Playing);
            hub::PlayEffect("Pop", 1, 1, "", 0.03f);
          });
        },
        this);
  }
  Invoke("ActivateNo", kNoDelay, [this] { ActivateNo(); });
}

void Bonuses::Purchase(int slot) {
  // Stops the pending ActivateNo; otherwise a purchase made within the first 1.5 s would be
  // followed by the refusal button fading in.
  CancelInvoke();
  StopAllWaits();
  BonusActivation* info = SlotInfo(slot);
  // A slot without a BonusActivation grants nothing, yet the panel still closes and the play
  // button returns.
  if (info) {
    if (BonusManager* inv = Inventory()) inv->SetBonus(info->bonus);
    info->Activated();
  }
  screens::SetShown(bNo.get(), false);
  ActivatePlay();
  // Makes the next Reset of this panel keep the inventory instead of clearing it.
  _bonusActive = true;
  screens::SetShown(bNo.get(), false);
}

void Bonuses::ActivatePlay() {
  Activate(bPlay.get());
  screens::SetShown(gameObject(), false);
}

void Bonuses::ActivateNo() {
  Activate(bNo.get());
}

void Bonuses::Activate(engine::ui::Button* button) {
  if (!button) return;
  if (auto* text = button->gameObject()->GetComponentInChildren<engine::ui::Text>(true)) {
    // Alpha is put to 0 before the button is shown, so the fade starts from invisible even if an
    // earlier one left it opaque. The label ends white and the image green.
    text->color = engine::Color(1, 1, 1, 0);
    engine::Tween::ColorOf(text, engine::Color(1, 1, 1, 1), kFade);
  }
  if (auto* image = button->gameObject()->GetComponent<engine::ui::Image>()) {
    image->color = engine::Color(1, 1, 1, 0);
    engine::Tween::ColorOf(image, engine::Color(0, 1, 0, 1), kFade);
  }
  screens::SetShown(button, true);
}

}  // namespace game
