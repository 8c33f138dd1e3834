#include "game/content/loading_screen.hpp"

#include "engine/core/game_object.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(LoadingScreen, "LoadingScreen");

void LoadingScreen::Awake() {
  AMenu::Awake();
  Instance = this;
  Fade(1.0f, 0.0f, {});
}

void LoadingScreen::Display(std::function<void()> oncomplete) {
  AMenu::Display();
  Fade(1.0f, FADE_TIME, std::move(oncomplete));
}

void LoadingScreen::Hide() {
  Fade(0.0f, FADE_TIME, [this] { AMenu::Hide(); });
}

void LoadingScreen::Fade(float alpha, float duration, std::function<void()> then) {
  (void)alpha;
  if (then) InvokeCallback(duration, std::move(then));
}

}  // namespace game
