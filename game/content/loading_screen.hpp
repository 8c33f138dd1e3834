#pragma once
#include <functional>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/timers.hpp"
#include "game/core/amenu.hpp"

namespace engine::ui {
class Image;
}

namespace game {

/// Full-screen overlay that covers map swaps. Opaque from its first frame; fades every image among
/// its active descendants linearly over FADE_TIME seconds of game time. A new fade completes the
/// running one at once (its images jump to that fade's end value) and starts from there; its
/// continuation is a separate timed callback, so an interrupted fade's continuation still runs.
/// Exception: a Display cancels the deactivation still pending from an earlier Hide, so a Display
/// right after a Hide keeps the overlay up and runs its own continuation.
class LoadingScreen : public AMenu {
 public:
  static inline engine::Ref<LoadingScreen> Instance;
  static constexpr float FADE_TIME = 0.5f;

  using AMenu::Display;
  /// Activates the overlay and fades to opaque; `oncomplete` runs FADE_TIME later.
  void Display(std::function<void()> oncomplete);
  /// Fades to transparent, then deactivates the overlay.
  void Hide() override;

  void Awake() override;

 private:
  engine::TimerHandle Fade(float alpha, float duration, std::function<void()> then);
  static void SetAlpha(engine::ui::Image* image, float alpha);

  engine::TimerHandle _pendingHide;
};

}  // namespace game
