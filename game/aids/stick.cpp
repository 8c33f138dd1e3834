/*
 * Sets the speed of the stick's animator from how directly the seeker faces the nearest kid.
 * Update lets FindKid run while no advert shows and the seeker has a stick; Start must have
 * fetched the animator before a speed can take effect. Use and a watched advert both hand over a
 * stick through the character's GetStick.
 */
#include "game/aids/stick.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "game/aids/aim.hpp"
#include "game/level/hub_calls.hpp"
#include "game/level/kid.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

namespace {
Character* Seeker() {
  Player* p = BXBehaviour::player();
  return p ? p->character.get() : nullptr;
}
}  // namespace

void Stick::Reflect(engine::TypeBuilder<Stick>& t) {
  t.Field("_isBonus", &Stick::_isBonus);
}

void Stick::Awake() {
  ItemAwake(_isBonus);
}

void Stick::Start() {
  _anim = gameObject()->GetComponent<engine::Animator>();
}

void Stick::Enable(bool enable) {
  gameObject()->SetActive(enable);
}

void Stick::Use() {
  if (Character* c = Seeker()) c->GetStick();
  _isBonus = true;
}

void Stick::OnClick(const engine::RaycastHit&) {
  // The callback runs later, so it holds a weak handle, which reads null if this stick is gone by
  // then.
  engine::Ref<Stick> self = this;
  screens::ShowRewarded([self](bool done) {
    if (!done) return;
    Stick* s = self.get();
    if (!s) return;
    s->Enable(false);
    if (Character* c = Seeker()) c->GetStick();
  });
}

std::vector<Kid*> Stick::GetAllKids() {
  return engine::Engine::Get().FindObjectsOfType<Kid>();
}

void Stick::Update() {
  if (hub::AdvertOnScreen()) return;
  Character* seeker = Seeker();
  if (!seeker || !seeker->HaveStick()) return;
  FindKid();
}

void Stick::FindKid() {
  const std::vector<Kid*> kids = GetAllKids();
  Character* seeker = Seeker();
  // Past this point target is used without a null check, so the list must not be empty. The
  // animator keeps its last speed when no kid is left.
  if (kids.empty() || !seeker) return;
  const engine::Vec3 from = seeker->transform()->position();
  Kid* target = aim::NearestKid(kids, from);
  const float speed = aim::StickSpeed(target->transform()->position(), from, seeker->transform()->forward());
  if (engine::Animator* a = _anim.get()) a->speed = speed;
}

}  // namespace game
