/*
 * Fades the overlay's images and ties its activation to those fades. Display activates first,
 * since Fade finds only active images and its timer needs an active object; Hide deactivates last,
 * from the timer that ends the fade. _pendingHide carries that timer from Hide to a later Display,
 * which stops it.
 */
#include "game/content/loading_screen.hpp"

#include <algorithm>

#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/image.hpp"

namespace game {

void LoadingScreen::Awake() {
  AMenu::Awake();
  Instance = this;
  // Zero duration sets the images opaque at once, without a tween.
  Fade(1.0f, 0.0f, {});
}

void LoadingScreen::Display(std::function<void()> oncomplete) {
  if (_pendingHide) {
    StopWait(_pendingHide);
    _pendingHide = {};
  }
  AMenu::Display();
  engine::Log::Info("[LoadingScreen] fade in");
  Fade(1.0f, FADE_TIME, std::move(oncomplete));
}

void LoadingScreen::Hide() {
  if (!gameObject()->activeInHierarchy()) {
    Fade(0.0f, 0.0f, {});  // already hidden: nothing to wait for
    AMenu::Hide();
    return;
  }
  engine::Log::Info("[LoadingScreen] fade out");
  _pendingHide = Fade(0.0f, FADE_TIME, [this] {
    _pendingHide = {};
    AMenu::Hide();
  });
}

void LoadingScreen::SetAlpha(engine::ui::Image* image, float alpha) {
  engine::Color c = image->color;
  c.a = alpha;
  image->color = c;
}

engine::TimerHandle LoadingScreen::Fade(float alpha, float duration, std::function<void()> then) {
  for (engine::ui::Image* img : gameObject()->GetComponentsInChildren<engine::ui::Image>(false)) {
    engine::Tween::KillAll(img, true);  // a running fade ends now, at its end value
    if (duration <= 0)
      SetAlpha(img, alpha);
    else
      engine::Tween::FadeOf(img, alpha, duration).SetEase(engine::Ease::Linear);
  }
  // Without a continuation no timer is started and the handle is empty.
  if (!then) return {};
  return InvokeCallback(duration, std::move(then));
}

}  // namespace game
