/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle. Code
 * and drags both end in Set, which cleans the value, refreshes the visuals and then tells
 * listeners if it changed. A drag travels the other way round: screen point to a fraction of the
 * drag area, then to a value.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/image.hpp"

namespace engine::ui {

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Base<Selectable>()
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("direction", &Slider::direction)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("value", &Slider::value_);
}

void Slider::Awake() {
  // Loading writes value_ directly, so it is cleaned here, without telling listeners.
  Set(value_, false);
}

float Slider::Clean(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  // Clamping would let NaN through, so non-finite input becomes the low end first.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clean(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even when the value is the same, so a changed range or direction still shows.
  UpdateVisualsInternal();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  // Also works for a range that runs downwards: from 10 to 0, a t of 0.25 gives 7.5.
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

namespace {
int AxisOf(Slider::Direction d) {
  return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}
bool Reversed(Slider::Direction d) {
  return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
}  // namespace

void Slider::UpdateVisualsInternal() {
  const float t = normalizedValue();
  const int axis = AxisOf(direction);
  const bool rev = Reversed(direction);
  if (RectTransform* fill = fillRect.get()) {
    Image* img = fill->gameObject()->GetComponent<Image>();
    Vec2 lo(0, 0), hi(1, 1);
    if (img && img->type == ImageType::Filled) {
      // A Filled image shows the value itself, so its anchors stay at full size.
      img->fillAmount = t;
    } else if (rev) {
      // Reversed, the fill grows from the far end: t = 0.3 spans 0.7 to 1.
      lo[axis] = 1 - t;
    } else {
      hi[axis] = t;
    }
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vec2 lo(0, 0), hi(1, 1);
    lo[axis] = hi[axis] = rev ? 1 - t : t;
    handle->SetAnchors(lo, hi);
  }
}

// The parent is preferred because the anchors are fractions of it, and unlike the handle it stays
// put during a drag.
RectTransform* Slider::DragArea() const {
  if (RectTransform* h = handleRect.get())
    if (RectTransform* p = h->parentRectTransform()) return p;
  if (RectTransform* f = fillRect.get())
    if (RectTransform* p = f->parentRectTransform()) return p;
  return gameObject()->GetComponent<RectTransform>();
}

void Slider::DragTo(Vec2 screenPoint) {
  RectTransform* area = DragArea();
  if (!area) return;
  const int axis = AxisOf(direction);
  const Rect r = area->rect();
  if (r.size()[axis] <= 0) return;
  const Vec2 local = area->ScreenToLocal(screenPoint) - grabOffset_;
  float t = std::clamp((local[axis] - r.min[axis]) / r.size()[axis], 0.0f, 1.0f);
  if (Reversed(direction)) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::PointerDownInternal(const Pointer& p) {
  Selectable::PointerDownInternal(p);
  grabOffset_ = Vec2(0, 0);
  RectTransform* area = DragArea();
  if (RectTransform* h = handleRect.get(); h && area && h->ContainsScreenPoint(p.position)) {
    // Grabbing the handle keeps it under the finger instead of jumping its centre there.
    Vec2 c[4];
    h->GetWorldCorners(c);
    const Vec2 centre = (c[0] + c[2]) * 0.5f;
    // With the centre at 50 and the press at 54 the offset is 4. DragTo subtracts it, so the value
    // doesn't jump on touch.
    grabOffset_ = area->ScreenToLocal(p.position) - area->ScreenToLocal(centre);
  }
  DragTo(p.position);
}

void Slider::PointerDragInternal(const Pointer& p, bool inside) {
  Selectable::PointerDragInternal(p, inside);
  // Interactability is checked on each move, so a slider disabled in mid-drag stops following.
  if (p.id == pressPointer_ && IsInteractable()) DragTo(p.position);
}

}  // namespace engine::ui
