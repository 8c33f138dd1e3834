/*
 * Turns the granted flags into a single live aid each time the game enters Playing. Start hooks
 * the state event, Launch lets only that one state through, and the kind chosen from the inventory
 * goes to the creator with the level-start delay.
 */
#include "game/aids/bonus_behaviour.hpp"

#include "game/aids/bonus_creator.hpp"

namespace game {

void BonusBehaviour::Start() {
  if (Game* g = game()) {
    _listener = g->onStateChange.Add([this](Game::States s) { Launch(s); }, this);
    _subscribed = g;
  }
}

void BonusBehaviour::OnDestroy() {
  BXBehaviour::OnDestroy();
  // Goes through the Game remembered in Start, because the listener number means something only to
  // the event that issued it.
  if (Game* g = _subscribed.get()) g->onStateChange.Remove(_listener);
  _subscribed.reset();
}

void BonusBehaviour::ForceBehaviour(BonusManager::Bonus bonus, float delay) {
  if (BonusCreator* c = _bonusCreator.get()) c->LaunchBonus(bonus, delay);
}

void BonusBehaviour::Launch(Game::States state) {
  if (state == Game::States::Playing) SetBonusesBehaviours();
}

void BonusBehaviour::SetBonusesBehaviours() {
  using B = BonusManager::Bonus;
  const BonusManager* inv = game() ? game()->bonusManager.get() : nullptr;
  _compass = inv && inv->GetBonus(B::Compass);
  _xray = inv && inv->GetBonus(B::Xray);
  _dog = inv && inv->GetBonus(B::Dog);
  _stick = inv && inv->GetBonus(B::Stick);
  // The order of the tests is the priority: with Xray and Stick both granted, Xray is launched and
  // Stick only stays set in the inventory.
  _lastLaunched = _compass ? B::Compass : _xray ? B::Xray : _dog ? B::Dog : _stick ? B::Stick : B::None;
  if (_lastLaunched != B::None) ForceBehaviour(_lastLaunched, kLevelStartDelay);
}

}  // namespace game
