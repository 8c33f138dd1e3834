/*
 * Translates animation event names into footsteps and into showing or hiding the held compass and
 * stick. The seeker is looked up through the player at each item event, and an event for an item
 * the seeker does not have changes nothing.
 */
#include "game/seeker/character_anim.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "game/level/hub_calls.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"

namespace game {

namespace {
Character* Seeker() {
  Player* p = BXBehaviour::player();
  return p ? p->character.get() : nullptr;
}
void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void CharacterAnim::footStep() {
  hub::PlayEffect("Footstep", 0.5f, engine::Random::RangeFloat(0.3f, 1.8f), "", 0.03f);
}

void CharacterAnim::SetActiveCompass() {
  if (Character* c = Seeker(); c && c->HaveCompass()) Show(c->Compass(), true);
}
void CharacterAnim::SetDisableCompass() {
  // Hides the object but leaves the seeker's HaveCompass flag set, so a later SetActiveCompass
  // event can show it again.
  if (Character* c = Seeker(); c && c->HaveCompass()) Show(c->Compass(), false);
}
void CharacterAnim::SetActiveStick() {
  if (Character* c = Seeker(); c && c->HaveStick()) Show(c->Stick(), true);
}
void CharacterAnim::SetDisableStick() {
  if (Character* c = Seeker(); c && c->HaveStick()) Show(c->Stick(), false);
}

bool CharacterAnim::OnAnimationEvent(const std::string& method) {
  // Names are matched exactly; one that is not listed returns false, as not handled.
  if (method == "footStep")
    footStep();
  else if (method == "SetActiveCompass")
    SetActiveCompass();
  else if (method == "SetDisableCompass")
    SetDisableCompass();
  else if (method == "SetActiveStick")
    SetActiveStick();
  else if (method == "SetDisableStick")
    SetDisableStick();
  else
    return false;
  return true;
}

}  // namespace game
