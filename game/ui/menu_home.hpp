#pragma once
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

class Bonuses;
class MenuShop;

/// The home screen (shown in Home): play, settings, the skin shop and the level choice, with a
/// lock over the level choice while the player is on an early level.
///
/// Buttons are wired at the first start. Every frame outside adverts, after the other per-frame
/// work, the connectivity notice gets its check.
class MenuHome : public AMenu {
 public:
  engine::Ref<engine::ui::Button> bPlay;     ///< starts the level (through an interstitial request)
  engine::Ref<engine::ui::Button> bSetting;  ///< the settings panel
  engine::Ref<Bonuses> bonuses;              ///< the home bonus panel: reset and hidden on every Init
  engine::Ref<engine::ui::Button> bShop;     ///< opens the skin shop
  engine::Ref<MenuShop> menuShop;            ///< the skin shop, opened by activating its object
  engine::Ref<AMenu> menuChooseLevel;        ///< the level choice
  engine::Ref<engine::ui::Button> bLevels;   ///< opens the level choice
  engine::Ref<engine::GameObject> gLock;     ///< over the level-choice entry up to level 2
  engine::Ref<engine::ui::Text> tLevel;      ///< "Level" and the current level

  /// Shows the screen with the level line; the lock is visible exactly when level - 1 < 2.
  void Display() override;
  /// Ready for the next level: the bonus panel reset and hidden, the play button shown.
  void Init() override;

  void Start() override;
  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<MenuHome>& t);
};

}  // namespace game
