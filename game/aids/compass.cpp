/*
 * Turns the needle toward the nearest kid once per frame. Update stops early while an advert is on
 * screen; otherwise CompasCheckKid searches for the kids afresh, picks the one nearest the seeker
 * and writes the bearing into the needle's local rotation. Nothing is aimed until the player has a
 * character.
 */
#include "game/aids/compass.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "game/aids/aim.hpp"
#include "game/level/hub_calls.hpp"
#include "game/level/kid.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"

namespace game {

void Compass::Reflect(engine::TypeBuilder<Compass>& t) {
  t.Field("_needle", &Compass::_needle).Field("_isBonus", &Compass::_isBonus);
}

void Compass::Awake() {
  ItemAwake(_isBonus);
}

void Compass::Enable(bool enable) {
  gameObject()->SetActive(enable);
}

void Compass::Use() {
  if (Player* p = player())
    if (Character* c = p->character.get()) c->GetCompass();
  _isBonus = true;
}

void Compass::OnClick(const engine::RaycastHit&) {}

std::vector<Kid*> Compass::GetAllKids() {
  return engine::Engine::Get().FindObjectsOfType<Kid>();
}

void Compass::Start() {
  _kids.clear();
  for (Kid* k : GetAllKids()) _kids.emplace_back(k);
}

void Compass::Update() {
  if (hub::AdvertOnScreen()) return;
  CompasCheckKid();
}

void Compass::CompasCheckKid() {
  const std::vector<Kid*> kids = GetAllKids();
  _kids.clear();
  for (Kid* k : kids) _kids.emplace_back(k);
  Player* p = player();
  Character* seeker = p ? p->character.get() : nullptr;
  // An empty list must stop here, because target is used below without a null check. _target and
  // the needle's rotation then keep their last values.
  if (kids.empty() || !seeker) return;
  Kid* target = aim::NearestKid(kids, seeker->transform()->position());
  _target = target;
  engine::GameObject* needle = _needle.get();
  if (!needle) return;
  // Nearness is measured from the seeker, but the bearing starts at the needle's own position.
  const float yaw =
      aim::NeedleYaw(target->transform()->position(), needle->transform()->position(), seeker->transform()->forward());
  needle->transform()->SetLocalEulerAngles(engine::Vec3(0, yaw, 0));
}

}  // namespace game
