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

/// The slate of found kids: one tile per kid of the map (tile i is kid i of GAME.map.kidsInMap),
/// the found-of-total counter and the level line. Rebuilt once the kids of a map exist (saving their
/// states); slides in at every find with that kid's tile stamped, taking the player's control until
/// its continue button closes it (through an interstitial request). After the last find no continue
/// button comes: the win hides the slate.
class MenuArdoise : public AMenu {
 public:
  engine::Ref<engine::ui::Text> tChildCOunt;       ///< "found/total"
  engine::Ref<engine::ui::RectTransform> tablet;   ///< the board that slides in
  engine::Ref<engine::ui::Button> bContinue;       ///< closes the slate
  engine::Ref<engine::ui::RectTransform> content;  ///< holds the tiles
  engine::Ref<UiKids> pUiKid;                      ///< template of one tile
  int kidsFound = 0;                               ///< kids of this level found so far
  engine::Ref<engine::ui::Button> bSetting;        ///< the settings panel
  engine::Ref<engine::ui::Button> bShop;           ///< the skin shop
  engine::Ref<engine::ui::Text> tLevelCount;       ///< "Level" and the level number

  const std::vector<engine::Ref<UiKids>>& uiKids() const { return _uiKids; }
  const std::string& countText() const { return _countText; }

  /// Rebuilds the tiles for the current map and saves the map's kid states.
  void Init() override;
  /// Kid `id` of the map's list was found: shows the slate and stamps its tile.
  void AddChildFound(int id);
  /// Shows and slides in the slate; control goes away until it closes.
  void Display() override;
  /// Hides the slate and gives control back.
  void Hide() override;

  void Start() override;

  static void Reflect(engine::TypeBuilder<MenuArdoise>& t);

 private:
  void Hide(Game::States newState);
  void RefreshCount();
  int KidCount() const;

  std::vector<engine::Ref<UiKids>> _uiKids;
  std::string _countText;
};

}  // namespace game
