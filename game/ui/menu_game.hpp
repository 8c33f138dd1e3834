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

class BonusesCustom;
class PhysicBonus;

/// The in-game HUD (shown in Playing): back home, skip the level by a rewarded advert, the slate
/// button with its found-of-total counter, the get-bonus button over a bonus pickup, and the
/// countdown of the seeker's covered eyes. It also keeps the level's play clock for the win screen.
///
/// Buttons are wired at the first start. Back acts only while the player has control (not during the
/// covered eyes, not while the slate is open). Outside adverts, skip is interactable exactly when a
/// rewarded advert is ready.
class MenuGame : public AMenu {
 public:
  static constexpr float kSkipDelay = 10;    ///< seconds before the skip button pops in
  static constexpr float kSkipPopIn = 0.3f;  ///< seconds of its OutBounce

  engine::Ref<engine::ui::Button> bBack;      ///< back to Home
  engine::Ref<engine::ui::Button> bSkip;      ///< skip the level by a rewarded advert
  engine::Ref<engine::ui::Button> bGetBonus;  ///< take the pickup in reach by a rewarded advert
  engine::Ref<BonusesCustom> bonusPanel;      ///< the in-game bonus choice panel
  engine::Ref<PhysicBonus> bonus;             ///< the pickup the seeker stands on (written by the pickup)
  engine::Ref<engine::ui::Button> bSlate;     ///< opens the slate
  engine::Ref<engine::ui::Text> tSlate;       ///< "found/total"
  engine::Ref<engine::GameObject> gEyes;      ///< the covered-eyes countdown
  engine::Ref<engine::ui::Text> tEyes;        ///< its seconds left

  /// Entry to Playing: the slate button hidden, the bonus panel ready, the skip button popping in
  /// after 10 s, the covered-eyes countdown and the play clock started.
  void Display() override;
  /// Shows or hides the slate button, and gives or takes the player's control with it.
  void DisplayButtons(bool display);
  /// "nb/total", total being the number of kids of the current map.
  void SetSlateText(int nb);
  const std::string& slateText() const { return _slateText; }

  /// Game seconds played on this level since it entered Playing (adverts stop game time).
  float playTime() const { return _playTime; }
  /// The level was left by the skip button's rewarded advert.
  bool skipped() const { return _skipped; }

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<MenuGame>& t);

 private:
  void ShowEyes(bool shown);

  std::string _slateText;
  float _playTime = 0;
  float _eyesLeft = 0;
  bool _skipped = false;
};

}  // namespace game
