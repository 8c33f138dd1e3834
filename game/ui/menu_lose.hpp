#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/amenu.hpp"

namespace engine::ui {
class Button;
}

namespace game {

/// The lose screen (shown in Lose): retry goes back Home through an interstitial request.
class MenuLose : public AMenu {
 public:
  engine::Ref<engine::ui::Button> bRetry;

  void Start() override;
  static void Reflect(engine::TypeBuilder<MenuLose>& t);
};

}  // namespace game
