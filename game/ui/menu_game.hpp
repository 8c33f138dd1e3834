#pragma once
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/amenu.hpp"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

/// The in-game HUD (shown in Playing): back home, skip the level for a rewarded advert, open the
/// slate with its found-of-total counter, and the line shown while the seeker's eyes are covered.
/// The slate button and control come back together when the seeker's countdown ends.
class MenuGame : public AMenu {
 public:
  engine::Ref<engine::ui::Button> bBack;      ///< home, through an interstitial, when controllable
  engine::Ref<engine::ui::Button> bSkip;      ///< Win after a fully watched rewarded advert
  engine::Ref<engine::ui::Button> bGetBonus;  ///< a bonus pickup in reach (hidden without one)
  engine::Ref<engine::ui::Button> bSlate;     ///< opens the slate
  engine::Ref<engine::ui::Text> tSlate;       ///< "found/total"
  engine::Ref<engine::GameObject> gEyes;      ///< shown while the kids hide
  engine::Ref<engine::ui::Text> tEyes;

  static constexpr float kSkipDelay = 10;  ///< the skip button bounces in this late

  void Display() override;
  /// Shows or hides the slate button, and gives or takes the player's control with it.
  void DisplayButtons(bool display);
  /// "nb/total", total being the number of kids of the current map.
  void SetSlateText(int nb);
  const std::string& slateText() const { return _slateText; }

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<MenuGame>& t);

 private:
  std::string _slateText;
};

}  // namespace game
