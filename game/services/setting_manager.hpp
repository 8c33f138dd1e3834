#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/core/base_manager.hpp"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

/// The settings panel of the publisher layer: toggles for sound effects, music and vibration
/// (coloured COLOR_ON / COLOR_OFF after their stored state), the language button cycling through the
/// languages that have text tables, the privacy button, two ways to close, and the version line,
/// whose quick double tap (under 0.3 s of game time) opens the mediation SDK's debugging screen.
/// Opened by the settings buttons of the home screen and the slate.
class SettingManager : public BaseManager {
 public:
  static constexpr engine::Color COLOR_ON{1, 1, 1, 1};
  static constexpr engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1};
  static constexpr float kDoubleTap = 0.3f;  ///< game seconds between two taps on the version line

  engine::Ref<engine::GameObject> content;        ///< the panel
  engine::Ref<engine::ui::Button> bClose;         ///< closes the panel
  engine::Ref<engine::ui::Button> bCloseBlackBG;  ///< the dark background; closes it too
  engine::Ref<engine::ui::Button> bDataPrivacy;   ///< consent screen or privacy page
  engine::Ref<engine::ui::Button> bSoundEffect;
  engine::Ref<engine::ui::Button> bSoundMusic;
  engine::Ref<engine::ui::Button> bVibration;
  engine::Ref<engine::GameObject> panelBts;  ///< the group of option buttons
  engine::Ref<engine::ui::Button> bLang;     ///< next language; shows the current flag
  engine::Ref<engine::ui::Text> tVersion;    ///< version line
  engine::Ref<engine::ui::Button> bVersion;  ///< the version line as a button

  /// Shows the panel.
  void Show();
  bool isShown() const;
  /// Colours the option buttons after their stored state.
  void UpdateIHM();

  void Awake() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<SettingManager>& t);

 private:
  void Hide();
  void OnVersionClick();
  void ShowFlag();
  float _versionLastClick = -1000;
};

}  // namespace game
