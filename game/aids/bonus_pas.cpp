/*
 * Points a footprint at the nearest kid, then moves and fades it. Start picks the target and
 * either destroys the object or schedules Slide, which starts the movement and the fade side by
 * side; the end of the fade, not of the movement, destroys the object.
 */
#include "game/aids/bonus_pas.hpp"

#include <limits>

#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/core/game.hpp"
#include "game/level/kid.hpp"
#include "game/seeker/player.hpp"

namespace game {

namespace {
engine::Transform* Seeker() {
  Player* p = BXBehaviour::player();
  return p && p->character ? p->character->transform() : nullptr;
}
}  // namespace

void BonusPas::Start() {
  engine::Transform* seeker = Seeker();
  float best = std::numeric_limits<float>::infinity();
  closerKid.reset();
  if (seeker)
    for (Kid* kid : engine::Engine::Get().FindObjectsOfType<Kid>()) {
      const float d = glm::distance(kid->transform()->position(), seeker->position());
      // Starting from infinity lets the first kid be accepted at any finite distance; on a tie the
      // one found earlier stays.
      if (d < best) {
        best = d;
        closerKid = kid->transform();
      }
    }
  // Also true when there is no seeker, since the search was then skipped.
  if (!closerKid) {  // nothing to point at
    engine::Engine::Get().Destroy(gameObject());
    return;
  }
  transform()->LookAt(closerKid->position(), engine::Vec3(0, 1, 0));
  // LookAt sets the whole orientation, so the quarter turn has to come after it or it would be
  // lost.
  transform()->Rotate(engine::Vec3(0, 90, 0));
  InvokeCallback(kPointTime, [this] { Slide(); });
}

void BonusPas::Slide() {
  if (Game* g = game())
    if (g->trash) transform()->SetParent(g->trash.get(), true);
  engine::Transform* kid = closerKid.get();
  engine::Transform* seeker = Seeker();
  if (kid && seeker) {
    // Measured afresh, as both may have moved since Start. A distance of 6 gives a move of 3 s, of
    // which the 2 s fade lets two thirds play.
    const float d = glm::distance(kid->position(), seeker->position());
    // A steady 2 units per second: the slide is cut by the fade, never eased to its end.
    engine::Tween::Move(transform(), kid->position(), d * kSecondsPerUnit).SetEase(engine::Ease::Linear);
  }
  // The level's trash may be emptied before the fade ends, so the callback holds a handle and
  // tests it instead of using a raw pointer.
  engine::Ref<engine::GameObject> self(gameObject());
  auto gone = [self] {
    if (engine::GameObject* go = self.get()) engine::Engine::Get().Destroy(go);
  };
  if (engine::MeshRenderer* r = rendererFoot.get()) {
    r->material.SetTransparent(true);
    engine::Tween::MaterialFade(r, 0, kFadeTime).OnComplete(gone);
  } else {
    InvokeCallback(kFadeTime, gone);
  }
}

}  // namespace game
