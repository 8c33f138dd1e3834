#pragma once
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/amenu.hpp"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

/// The in-game HUD (shown in Playing): the slate button with its found-of-total counter.
class MenuGame : public AMenu {
 public:
  engine::Ref<engine::ui::Button> bSlate;  ///< opens the slate
  engine::Ref<engine::ui::Text> tSlate;    ///< "found/total"

  void Display() override;
  /// Shows or hides the slate button, and gives or takes the player's control with it.
  void DisplayButtons(bool display);
  /// "nb/total", total being the number of kids of the current map.
  void SetSlateText(int nb);
  const std::string& slateText() const { return _slateText; }

  void Start() override;

  static void Reflect(engine::TypeBuilder<MenuGame>& t);

 private:
  std::string _slateText;
};

}  // namespace game
