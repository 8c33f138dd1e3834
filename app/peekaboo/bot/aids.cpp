/*
 * Chooses the aid the bot goes to next and the point a tap on it aims at, and logs changes in the
 * aids. The bot asks Next for a target, marks it with Tried as soon as the walk is planned, and on
 * arrival taps TapPoint only if AidOf traces the first object hit back to the same aid. No input
 * is sent from here. The remembered state is tried_, which NewMap clears, and the last seen values
 * that Observe compares against.
 */
#include "peekaboo/bot/aids.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "game/aids/dog.hpp"
#include "game/aids/stick.hpp"
#include "game/aids/xvision.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/level/spot.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"

namespace bot {

namespace {

game::Character* Seeker() {
  game::Player* p = game::BXBehaviour::player();
  return p ? p->character.get() : nullptr;
}

// Free-standing: placed in the house (under the map), not the seeker's own nor a bonus copy.
bool InHouse(const engine::GameObject* go) {
  // With no game or no map, m stays null and the walk up the parents ends in false, so nothing
  // counts as placed.
  game::Map* m = game::BXBehaviour::game() ? game::BXBehaviour::game()->map.get() : nullptr;
  for (const engine::GameObject* g = go; g; g = g->parentObjectInternal())
    if (m && g == m->gameObject()) return true;
  return false;
}

}  // namespace

// Candidates are gathered afresh on each call, so an aid that has become unusable drops out by
// itself. The distance is a straight line, not the walk, and only strictly nearer aids replace the
// best one.
engine::GameObject* AidPlay::Next(const engine::Vec3& from) {
  engine::Engine& e = engine::Engine::Get();
  game::Character* seeker = Seeker();
  std::vector<engine::GameObject*> open;
  for (game::Xvision* x : e.FindObjectsOfType<game::Xvision>())
    if (InHouse(x->gameObject()) && x->model && x->model->activeInHierarchy() && !game::Xvision::Running())
      open.push_back(x->gameObject());
  for (game::Stick* s : e.FindObjectsOfType<game::Stick>())
    if (InHouse(s->gameObject()) && seeker && !seeker->HaveStick()) open.push_back(s->gameObject());
  for (game::Dog* d : e.FindObjectsOfType<game::Dog>())
    if (InHouse(d->gameObject()) && !d->isTaken() && !game::Dog::Guiding()) open.push_back(d->gameObject());
  engine::GameObject* best = nullptr;
  float bestD = 1e9f;
  for (engine::GameObject* go : open) {
    if (tried_.count(go)) continue;
    const float d = glm::distance(go->transform()->position(), from);
    if (d < bestD) {
      bestD = d;
      best = go;
    }
  }
  return best;
}

engine::Vec3 AidPlay::TapPoint(engine::GameObject* aid) {
  // An X-ray without a model falls through to the low aim point on the last line.
  if (auto* x = aid->GetComponent<game::Xvision>())
    if (x->model) return x->model->transform()->position();
  if (aid->GetComponent<game::Stick>()) return aid->transform()->position() + engine::Vec3(0, 0.9f, 0);
  return aid->transform()->position() + engine::Vec3(0, 0.35f, 0);
}

engine::GameObject* AidPlay::AidOf(engine::GameObject* hit) {
  if (!hit) return nullptr;
  if (auto* x = hit->GetComponentInParent<game::Xvision>()) return x->gameObject();
  if (auto* s = hit->GetComponentInParent<game::Stick>()) return s->gameObject();
  if (auto* d = hit->GetComponentInParent<game::Dog>()) return d->gameObject();
  return nullptr;
}

bool AidPlay::Paid(engine::GameObject* aid) {
  return aid->GetComponent<game::Stick>() || aid->GetComponent<game::Dog>();
}

game::Kid* AidPlay::DogsKid(game::Map* map) {
  game::Dog* dog = game::Dog::Guiding();
  if (!map || !dog || !dog->_isWoofing || !dog->lastSpot) return nullptr;
  // The spot's identity is compared through transforms: the parent of lastSpot must be the
  // transform of the kid's own spot.
  engine::Transform* spot = dog->lastSpot->transform()->parent();
  for (auto& k : map->kidsInMap)
    if (k && k->isHidden() && k->SpotKid() && k->SpotKid()->transform() == spot) return k.get();
  return nullptr;
}

void AidPlay::Observe() {
  const bool xray = game::Xvision::Running() != nullptr;
  if (xray != xray_) h_.say(xray ? "x-ray on: the house is dark, the kids shine through the walls" : "x-ray over");
  xray_ = xray;
  game::Character* seeker = Seeker();
  const bool stick = seeker && seeker->HaveStick();
  if (stick != stick_ && stick) h_.say("holding the divining stick");
  stick_ = stick;
  game::Dog* dog = game::Dog::Guiding();
  // The pointer serves only as an identity for noticing a change; the name is read through the
  // dog.
  const void* spot = dog && dog->_isWoofing ? dog->lastSpot.get() : nullptr;
  if (spot != dogSpot_) {
    if (spot)
      h_.say("the dog sits by " + dog->lastSpot->transform()->parent()->gameObject()->name);
    else if (dog)
      h_.say("the dog is gone (no spot left)");
  }
  dogSpot_ = spot;
}

}  // namespace bot
