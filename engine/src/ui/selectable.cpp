/*
 * Turns a control's press and enabled state into the look of its graphic. The pointer calls record
 * which pointer holds the control and whether it is still over it. UpdateVisualInternal derives
 * the state afresh from that and writes a tint, and for images an override sprite, onto the
 * graphic. The graphic's own colour and sprite stay untouched, so disabling restores the look by
 * resetting those two values.
 */
#include "engine/ui/selectable.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "kinds.hpp"

namespace engine::ui {

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("selectedColor", &Selectable::selectedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("colorMultiplier", &Selectable::colorMultiplier)
      .Field("fadeDuration", &Selectable::fadeDuration)
      .Field("pressedSprite", &Selectable::pressedSprite)
      .Field("disabledSprite", &Selectable::disabledSprite);
}

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return internal::Find<Graphic>(gameObject());
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && EffectiveGroupState(gameObject()).interactable;
}

SelectionState Selectable::currentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // A press whose pointer has slid off shows as Normal and turns Pressed again when the pointer
  // comes back.
  if (isPressed() && pointerInside_) return SelectionState::Pressed;
  return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState s) const {
  Color c = normalColor;
  switch (s) {
    case SelectionState::Normal: c = normalColor; break;
    case SelectionState::Highlighted: c = highlightedColor; break;
    case SelectionState::Pressed: c = pressedColor; break;
    case SelectionState::Selected: c = selectedColor; break;
    case SelectionState::Disabled: c = disabledColor; break;
  }
  const float m = colorMultiplier;
  // Alpha is scaled too, and the cap comes last: 0.8 with a multiplier of 1.5 gives 1.2, stored as
  // 1.
  return {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)};
}

void Selectable::UpdateVisualInternal(float dt) {
  Graphic* g = graphic();
  if (!g) return;
  const SelectionState s = currentState();
  const Color target = transition == Transition::ColorTint ? StateColor(s) : Color::White();
  // The first update after enabling jumps straight to the target. So does a fadeDuration of zero
  // or less, which must not reach the division below.
  if (!tintStarted_ || fadeDuration <= 0) {
    tint_ = fadeTo_ = fadeFrom_ = target;
    fadeT_ = 1;
    tintStarted_ = true;
  } else {
    if (!(target == fadeTo_)) {
      // A new target starts from the tint now showing, so a change in mid-fade causes no jump.
      fadeFrom_ = tint_;
      fadeTo_ = target;
      fadeT_ = 0;
    }
    // With a fadeDuration of 0.1, a dt of 0.025 adds 0.25. A negative dt counts as zero.
    fadeT_ = std::min(1.0f, fadeT_ + std::max(0.0f, dt) / fadeDuration);
    tint_ = Color::Lerp(fadeFrom_, fadeTo_, fadeT_);
  }
  g->tintInternal = tint_;
  if (g->graphicKind() == Graphic::Kind::Image) {
    auto* img = static_cast<Image*>(g);
    std::string swap;
    if (transition == Transition::SpriteSwap) {
      if (s == SelectionState::Pressed) swap = pressedSprite;
      if (s == SelectionState::Disabled) swap = disabledSprite;
    }
    // Written even when empty, so that leaving the pressed or disabled state drops the earlier
    // swap.
    img->overrideSpriteInternal = swap;
  }
}

void Selectable::OnEnable() {
  tintStarted_ = false;
}

void Selectable::OnDisable() {
  pressPointer_ = -1;
  pointerInside_ = false;
  if (Graphic* g = graphic()) {
    g->tintInternal = Color::White();
    if (g->graphicKind() == Graphic::Kind::Image) static_cast<Image*>(g)->overrideSpriteInternal.clear();
  }
}

void Selectable::PointerDownInternal(const Pointer& p) {
  pressPointer_ = p.id;
  pointerInside_ = true;
}

void Selectable::PointerDragInternal(const Pointer& p, bool inside) {
  // Other pointers crossing the control must not change a press they don't hold.
  if (p.id == pressPointer_) pointerInside_ = inside;
}

void Selectable::PointerUpInternal(const Pointer& p, bool) {
  if (p.id != pressPointer_) return;
  pressPointer_ = -1;
  pointerInside_ = false;
}

void Selectable::PointerCancelInternal() {
  pressPointer_ = -1;
  pointerInside_ = false;
}

}  // namespace engine::ui
