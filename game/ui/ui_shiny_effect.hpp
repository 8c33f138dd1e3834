#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace engine::ui {
class RectTransform;
}

namespace game {

/// A light sweeping across a button: its rect slides from where it was laid out to the anchored x
/// `distance` in `duration` seconds, linearly, and starts over for ever while the object is active.
/// Put it under a RectMask so the sweep shows only over the button.
///
/// Becoming active starts the sweep from its start; becoming inactive stops it and puts the rect back.
/// Asking for a sweep while one runs changes nothing.
class UIShinyEffect : public BXBehaviour {
 public:
  float distance = 0;     ///< anchored x the sweep moves to
  float duration = 1.5f;  ///< seconds of one sweep

  /// Starts the sweep loop unless one runs.
  void ScrollUI();
  bool scrolling() const { return _isScrolled; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<UIShinyEffect>& t);

 private:
  engine::Ref<engine::ui::RectTransform> _startRect;
  engine::Vec3 _posStart{0};
  bool _isScrolled = false;
};

}  // namespace game
