/*
 * Shows whether a bonus choice has been bought, through its image colour and marker, and ties its
 * button to the rewarded advert. Activated and Reset undo each other, and both work without an
 * image.
 */
#include "game/aids/bonus_activation.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void BonusActivation::Awake() {
  BXBehaviour::Awake();
  _image = gameObject()->GetComponent<engine::ui::Image>();
  _greenColor = engine::Color(0, 1, 0, 1);
}

engine::ui::Image* BonusActivation::Img() {
  // Looked up again if the image was missing at Awake or has gone since.
  if (!_image) _image = gameObject()->GetComponent<engine::ui::Image>();
  return _image.get();
}

int BonusActivation::Chance() const {
  return std::clamp(chance, kMinChance, kMaxChance);
}

void BonusActivation::Update() {
  // While an advert is showing, the button keeps its last state.
  if (screens::AdvertOnScreen()) return;
  if (auto* b = gameObject()->GetComponent<engine::ui::Button>()) b->interactable = screens::RewardedReady();
}

void BonusActivation::Activated() {
  if (engine::ui::Image* i = Img()) i->color = _greenColor;
  screens::SetShown(active.get(), true);
  _bought = true;
}

void BonusActivation::Reset() {
  if (engine::ui::Image* i = Img()) i->color = engine::Color(1, 1, 1, 1);
  screens::SetShown(active.get(), false);
  _bought = false;
}

}  // namespace game
