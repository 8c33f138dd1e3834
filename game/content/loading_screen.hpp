#pragma once
#include <functional>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/amenu.hpp"

namespace game {

/// Full-screen overlay that covers map swaps. Opaque from its first frame; fades every image among
/// its active descendants over FADE_TIME seconds of game time. A new fade completes the running one
/// at once (its images jump to that fade's end value) and starts from there.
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
  void Fade(float alpha, float duration, std::function<void()> then);
};

}  // namespace game
