#pragma once
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/amenu.hpp"
#include "game/core/game.hpp"

namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class UiKids;

/// The slate of found kids: one tile per kid of the map with its portrait and check mark, the
/// found-of-total counter and the level line. Rebuilt once the kids of a map exist (saving their
/// states); slides in from the right over 1 s at every find (stamping that kid's tile) or from the
/// HUD's slate button, taking the player's control until continue closes it through an
/// interstitial request. After the last find no continue button comes: the win hides the slate.
class MenuArdoise : public AMenu {
 public:
  static constexpr float kSlide = 1.0f;  ///< seconds of the board's slide (OutCubic)

  engine::Ref<engine::ui::Text> tChildCOunt;       ///< "found/total"
  engine::Ref<engine::ui::RectTransform> tablet;   ///< the board that slides in
  engine::Ref<engine::ui::Button> bContinue;       ///< closes the slate
  engine::Ref<engine::ui::RectTransform> content;  ///< holds the tiles
  engine::Ref<UiKids> pUiKid;                      ///< template of one tile
  int kidsFound = 0;                               ///< tiles with a check mark
  engine::Ref<engine::ui::Button> bSetting;        ///< the settings panel
  engine::Ref<engine::ui::Button> bShop;           ///< the skin shop of the home screen
  engine::Ref<engine::ui::Text> tLevelCount;       ///< "Level" and the current level

  /// Rebuilds the tiles for the current map (kids found before a resume keep their tick) and saves
  /// the map's kid states.
  void Init() override;
  /// The kid at `id` of the map's kid list was just found: shows the slate and stamps its tile.
  void AddChildFound(int id);
  /// Shows the slate and slides the board in; control is taken away.
  void Display() override;
  /// Hides the slate and gives control back.
  void Hide() override;
  /// State-change listener: the win hides the slate.
  void Hide(Game::States newState);

  const std::vector<engine::Ref<UiKids>>& tiles() const { return _uiKids; }
  const std::string& countText() const { return _countText; }

  void Start() override;

  static void Reflect(engine::TypeBuilder<MenuArdoise>& t);

 private:
  void RefreshCount();
  int KidCount() const;
  void FitGrid(int tiles) const;

  std::vector<engine::Ref<UiKids>> _uiKids;
  std::string _countText;
};

}  // namespace game
