#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "engine/input/pointer.hpp"
#include "engine/ui/enum_field.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

enum class Transition { None, ColorTint, SpriteSwap };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// Base of the UI controls (Button, Slider). Its visual state tints (or swaps the sprite of) its
/// target graphic, by default the Graphic on its own object.
///
/// Pointer contract (driven by the Ui system): a press on any raycast target inside the control
/// (not inside a deeper control) goes to the control when it is interactable; the control keeps that
/// pointer until release. Only one pointer presses a control at a time.
class Selectable : public Component {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  ///< empty: the Graphic on this object
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  ///< seconds of real time to reach a new tint
  std::string pressedSprite;  ///< SpriteSwap
  std::string disabledSprite;

  /// Own flag, active and enabled, and every canvas group above allows interaction.
  bool IsInteractable() const;
  SelectionState currentState() const;
  bool isPressed() const { return pressPointer_ >= 0; }
  bool isPointerInside() const { return pointerInside_; }
  Graphic* graphic() const;  ///< the target graphic, or nullptr

  // --- driven by the Ui system ---
  virtual void PointerDownInternal(const Pointer& p);
  virtual void PointerDragInternal(const Pointer& p, bool inside);
  virtual void PointerUpInternal(const Pointer& p, bool inside);
  virtual void PointerCancelInternal();
  int pressPointerInternal() const { return pressPointer_; }
  /// Moves the tint towards the current state's colour (dt real seconds; 0 snaps) and sets sprites.
  void UpdateVisualInternal(float dt);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Selectable>& t);

 protected:
  int pressPointer_ = -1;
  bool pointerInside_ = false;

 private:
  Color StateColor(SelectionState s) const;
  Color tint_ = Color::White();
  Color fadeFrom_ = Color::White();
  Color fadeTo_ = Color::White();
  float fadeT_ = 1;
  bool tintStarted_ = false;
};

}  // namespace engine::ui

ENGINE_UI_ENUM_FIELD(engine::ui::Transition, "None", "ColorTint", "SpriteSwap");
