/*
 * Swings a part open on a tap and, if a reset time is set, shut again. Awake stores the closed
 * angles, a tap runs Activate and starts the timer, and the timer runs Deactivate, whose finished
 * turn gives back the collider and clears the open flag.
 */
#include "game/world/door.hpp"

#include <cmath>

#include "engine/anim/tween.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/canvas.hpp"
#include "game/level/hub_calls.hpp"

namespace game {

void Door::Reflect(engine::TypeBuilder<Door>& t) {
  t.Field("endRot", &Door::endRot)
      .Field("timeBeforeReset", &Door::timeBeforeReset)
      .Field("isEnabled", &Door::isEnabled)
      .Field("gToRotate", &Door::gToRotate);
}

namespace {
// The remainder keeps the sign of its input, so a negative one is lifted by a full turn: -90 gives
// 270, 450 gives 90.
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}
}  // namespace

void Door::Awake() {
  BXBehaviour::Awake();
  // The default part must be set before its angles are read below.
  if (!gToRotate) gToRotate = gameObject();
  const engine::Vec3 e = gToRotate->transform()->localEulerAngles();
  _initialRot = engine::Vec3(Wrap360(e.x), Wrap360(e.y), Wrap360(e.z));
}

void Door::Start() {
  // Read once: a later change of isEnabled affects taps but not the canvas.
  if (auto* canvas = gameObject()->GetComponentInChildren<engine::ui::Canvas>(true)) canvas->SetEnabled(isEnabled);
}

void Door::SetOwnCollider(bool enabled) {
  if (auto* c = gameObject()->GetComponent<engine::Collider>()) c->SetEnabled(enabled);
}

void Door::OnClick(const engine::RaycastHit&) {
  if (!isEnabled) return;
  Activate();
  // The time counts from the tap and includes the opening turn: with 10, closing starts at 10 s
  // and the collider is back at 10.5 s.
  if (timeBeforeReset > 0) InvokeCallback(timeBeforeReset, [this] { Deactivate(); });
}

void Door::Activate() {
  _open = true;
  SetOwnCollider(false);
  if (engine::GameObject* part = gToRotate.get()) engine::Tween::RotateLocal(part->transform(), endRot, 0.5f);
  hub::PlayEffect("Door", 1, engine::Random::RangeFloat(0.8f, 1.2f), "", 0.03f);
}

void Door::Deactivate() {
  engine::GameObject* part = gToRotate.get();
  if (!part) return;
  engine::Tween::RotateLocal(part->transform(), _initialRot, 0.5f).OnComplete([this] {
    SetOwnCollider(true);
    _open = false;
  });
}

}  // namespace game
