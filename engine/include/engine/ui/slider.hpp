#pragma once
#include "engine/core/event.hpp"
#include "engine/ui/enum_field.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui {

/// A value between minValue and maxValue shown by a fill and/or a handle and set by dragging.
///
/// The fill: a `fillRect` whose Image is Filled takes fillAmount = normalized value; otherwise its
/// anchors stretch from the start to the value along the direction. The handle's anchors sit at the
/// value. Dragging maps the pointer along the handle's (else the fill's, else the slider's own)
/// parent rect; a press on the handle keeps its grab offset, a press elsewhere jumps there.
/// onValueChanged fires whenever the value changes by a setter or a drag (not WithoutNotify).
class Slider final : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  /// Brings fill and handle in line with the value.
  void UpdateVisualsInternal();
  void PointerDownInternal(const Pointer& p) override;
  void PointerDragInternal(const Pointer& p, bool inside) override;

  void Awake() override;
  static void Reflect(TypeBuilder<Slider>& t);

 private:
  float Clean(float v) const;
  void Set(float v, bool notify);
  RectTransform* DragArea() const;
  void DragTo(Vec2 screenPoint);
  float value_ = 0;
  Vec2 grabOffset_{0, 0};
};

}  // namespace engine::ui

ENGINE_UI_ENUM_FIELD(engine::ui::Slider::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
