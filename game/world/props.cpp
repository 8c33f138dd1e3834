/*
 * Runs three kinds of prop that react once to a tap. They share a sound helper and a canvas
 * helper, then part ways: Animated fires an animator trigger, Demontable draws out its screws and
 * frees a panel, and Shootable throws its bodies along the seeker's facing. Animated guards
 * against a repeat by switching off its box collider, the other two by a flag set before the work
 * starts. Those flags are reflected fields, so a prop that starts with its flag set ignores taps.
 */
#include "game/world/props.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/canvas.hpp"
#include "game/level/hub_calls.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"

namespace game {

namespace {

void PlayPropSound(const char* name) {
  hub::PlayEffect(name, 1, engine::Random::RangeFloat(0.8f, 1.2f), "", 0.03f);
}

void HideCanvas(engine::GameObject* go) {
  if (auto* c = go->GetComponentInChildren<engine::ui::Canvas>(true)) c->SetEnabled(false);
}

// "Map1/Props/Fridge0": the house and the object, for messages about scene data.
std::string PathOf(const engine::GameObject* go) {
  std::string path;
  // Climbs to the root and puts each name in front: Fridge0, then Props/Fridge0, then
  // Map1/Props/Fridge0. The slash is left out while the path is still empty.
  for (const engine::GameObject* g = go; g; g = g->parentObjectInternal())
    path = g->name + (path.empty() ? "" : "/") + path;
  return path;
}

}  // namespace

// ---------------------------------------------------------------- Animated

void Animated::Reflect(engine::TypeBuilder<Animated>&) {}

void Animated::Awake() {
  BXBehaviour::Awake();
}

void Animated::Start() {
  animator = gameObject()->GetComponent<engine::Animator>();
}

void Animated::OnClick(const engine::RaycastHit&) {
  DoOnClick();
}

void Animated::DoOnClick() {
  PlayPropSound("shot");
  HideCanvas(gameObject());
  // Without an animator the sound still plays and the canvas and box still go; only the motion is
  // missing.
  if (engine::Animator* a = animator.get()) a->SetTrigger("action");
  if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

// ---------------------------------------------------------------- Demontable

void Demontable::Reflect(engine::TypeBuilder<Demontable>& t) {
  t.Field("screws", &Demontable::screws)
      .Field("swrewEndPos", &Demontable::swrewEndPos)
      .Field("speed", &Demontable::speed)
      .Field("door", &Demontable::door)
      .Field("open", &Demontable::open)
      .Field("frigo", &Demontable::frigo)
      .Field("rot", &Demontable::rot);
}

void Demontable::Awake() {
  BXBehaviour::Awake();
  // A mismatch is reported at creation but stops nothing, as the loops are bound by UsableScrews.
  if (screws.size() != swrewEndPos.size() || screws.size() != speed.size())
    engine::Log::Error("[Demontable] " + PathOf(gameObject()) + ": screws (" + std::to_string(screws.size()) +
                       "), swrewEndPos (" + std::to_string(swrewEndPos.size()) + ") and speed (" +
                       std::to_string(speed.size()) + ") must have the same length; only the first " +
                       std::to_string(UsableScrews()) + " screws come out");
}

int Demontable::UsableScrews() const {
  // Lists of 4, 4 and 3 entries give 3, so an index below the result is valid in all of them.
  return static_cast<int>(std::min({screws.size(), swrewEndPos.size(), speed.size()}));
}

void Demontable::OnClick(const engine::RaycastHit&) {
  DoOnClick();
}

void Demontable::DoOnClick() {
  if (open) return;
  // Set before the tweens start, so a tap while the screws are still turning does not start them
  // again.
  open = true;
  PlayPropSound("dismantle");
  HideCanvas(gameObject());
  const int n = UsableScrews();
  for (int i = 0; i < n; ++i) OnDemontable(i);
}

void Demontable::OnDemontable(int i) {
  if (i < 0 || i >= UsableScrews()) return;
  engine::GameObject* screw = screws[static_cast<size_t>(i)].get();
  engine::Transform* end = swrewEndPos[static_cast<size_t>(i)].get();
  // A missing screw or end point skips just that entry. Entry 0 also carries the release of the
  // panel, so it has to be filled for the prop to open.
  if (!screw || !end) return;
  const float seconds = speed[static_cast<size_t>(i)];
  // Four relative turns of a quarter of the time each, every one going on from where the last
  // ended, so turning and pulling out finish together. With 2 seconds and a rot of 360 on one
  // axis, the screw makes one full turn each half second.
  engine::Tween::RotateLocal(screw->transform(), rot, seconds * 0.25f, engine::RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(engine::Ease::Linear)
      .SetLoops(4, engine::LoopType::Incremental);
  // The screw may be destroyed before its move ends, so the callback asks the handle again.
  engine::Ref<engine::GameObject> screwRef = screw;
  engine::Tween::Move(screw->transform(), end->position(), seconds).OnComplete([this, screwRef, i] {
    if (engine::GameObject* s = screwRef.get())
      if (auto* rb = s->GetComponent<engine::Rigidbody>()) {
        rb->SetIsKinematic(false);
        rb->SetUseGravity(true);
      }
    // Screw 0 alone opens the prop, so this happens once and at that screw's time. With speeds 1
    // and 2 the panel goes after 1 s, while the other screw is still moving; entry 0 needs the
    // longest time if the panel is to wait for all.
    if (i != 0) return;
    if (engine::GameObject* panel = door.get())
      if (auto* rb = panel->GetComponent<engine::Rigidbody>()) {
        // This comes before the push, because forces do not move a kinematic body.
        rb->SetIsKinematic(false);
        rb->AddForce(engine::Vec3(0, 10, -50), engine::ForceMode::Force);
      }
    if (engine::GameObject* f = frigo.get()) engine::Tween::RotateLocal(f->transform(), engine::Vec3(0, -120, 0), 3.0f);
  });
}

// ---------------------------------------------------------------- Shootable

void Shootable::Reflect(engine::TypeBuilder<Shootable>& t) {
  t.Field("shot", &Shootable::shot);
}

void Shootable::Awake() {
  BXBehaviour::Awake();
}

void Shootable::Start() {
  // Emptied first, so another run of Start would not list a body twice. Bodies added after this
  // are not thrown.
  _rigidbodies.clear();
  for (engine::Rigidbody* rb : gameObject()->GetComponentsInChildren<engine::Rigidbody>(false))
    _rigidbodies.emplace_back(rb);
}

void Shootable::OnClick(const engine::RaycastHit&) {
  DoOnClick();
}

void Shootable::DoOnClick() {
  if (shot) return;
  shot = true;
  HideCanvas(gameObject());
  OnShoot();
}

void Shootable::OnShoot() {
  // The tap collider can go for good, since nothing in this class sets shot back to false.
  if (auto* own = gameObject()->GetComponent<engine::Collider>()) engine::Engine::Get().Destroy(own);
  PlayPropSound("shot");
  // Without a player or a character this stays zero, so the bodies get no push and simply fall.
  engine::Vec3 facing(0, 0, 0);
  if (Player* p = player())
    if (Character* c = p->character.get()) facing = c->transform()->forward();
  for (auto& ref : _rigidbodies) {
    engine::Rigidbody* rb = ref.get();
    if (!rb) continue;
    rb->SetIsKinematic(false);
    rb->SetUseGravity(true);
    // Every body gets the same force, so its mass decides how fast it flies: a mass of 2 gains
    // half the speed of a mass of 1.
    rb->AddForce(facing * 1000.0f, engine::ForceMode::Force);
    // The piece shrinks to a scale of 0.2 over 4 seconds while physics moves it; it is not removed
    // afterwards.
    engine::Tween::Scale(rb->transform(), 0.2f, 4.0f).SetEase(engine::Ease::InBounce);
  }
}

}  // namespace game
