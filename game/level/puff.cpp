/*
 * Grows the object to its final scale, fades its renderers to clear and schedules its removal, all
 * over the same lifetime.
 */
#include "game/level/puff.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace game {

void Puff::Start() {
  engine::Tween::Scale(transform(), grow, lifetime).SetEase(engine::Ease::OutCubic);
  for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
    // Set before the fade, because a changing alpha has no visible effect on an opaque material.
    r->material.SetTransparent(true);
    engine::Tween::Float([r] { return r->material.color.a; }, [r](float a) { r->material.color.a = a; }, 0, lifetime)
        .SetEase(engine::Ease::InQuad)
        .SetTarget(r);
  }
  engine::Engine::Get().Destroy(gameObject(), lifetime);
}

}  // namespace game
