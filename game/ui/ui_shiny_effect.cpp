/*
 * Runs an endless sideways tween on the object's own rect while the object is active. Awake stores
 * the laid-out position, OnEnable starts the loop from it, and OnDisable stops the loop, restores
 * the position and clears the flag so that the next activation can start again.
 */
#include "game/ui/ui_shiny_effect.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

void UIShinyEffect::Reflect(engine::TypeBuilder<UIShinyEffect>& t) {
  t.Field("distance", &UIShinyEffect::distance).Field("duration", &UIShinyEffect::duration);
}

void UIShinyEffect::Awake() {
  BXBehaviour::Awake();
  _startRect = gameObject()->GetComponent<engine::ui::RectTransform>();
  if (_startRect) {
    const engine::Vec2 p = _startRect->anchoredPosition();
    _posStart = engine::Vec3(p.x, p.y, 0);
  }
}

void UIShinyEffect::OnEnable() {
  ScrollUI();
}

void UIShinyEffect::ScrollUI() {
  if (_isScrolled) return;
  _isScrolled = true;
  engine::Tween::KillAll(gameObject());
  engine::ui::RectTransform* rt = _startRect.get();
  if (!rt) return;
  rt->SetAnchoredPosition({_posStart.x, _posStart.y});
  // The target is a position, not an offset: from x -100 with distance 100 the rect travels 200
  // units, then jumps back to -100.
  engine::Tween::AnchorPosX(rt, distance, duration)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
}

void UIShinyEffect::OnDisable() {
  if (engine::ui::RectTransform* rt = _startRect.get()) {
    // The tween is stopped before the rect is put back, or its next step would move it again.
    engine::Tween::KillAll(rt->transform());
    rt->SetAnchoredPosition({_posStart.x, _posStart.y});
  }
  _isScrolled = false;
}

}  // namespace game
