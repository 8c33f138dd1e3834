#pragma once
#include <vector>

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

/// The level choice: three pages of map tiles with arrows between them, back, and a next button
/// that goes on with the level sequence ("NEXT" while the sequence has a map for the level, else
/// "RANDOM"). The page stays where it was left between openings.
class MenuChooseLevel : public AMenu {
 public:
  static constexpr int kPages = 3;  ///< pages 0 to 2, whatever the arrays hold

  engine::Ref<engine::ui::Button> bLeft;                  ///< previous page
  engine::Ref<engine::ui::Button> bRight;                 ///< next page
  engine::Ref<engine::ui::Button> bBack;                  ///< closes the screen
  engine::Ref<engine::ui::Button> bNext;                  ///< on with the normal next level
  engine::Ref<engine::ui::Text> tNext;                    ///< caption of bNext
  std::vector<engine::Ref<engine::GameObject>> selected;  ///< per page: its indicator
  std::vector<engine::Ref<engine::GameObject>> contents;  ///< per page: its tiles
  int currentSelected = 0;                                ///< the page shown

  /// Shows the screen with the next button's caption for the current level.
  void Display() override;

  void Start() override;

  static void Reflect(engine::TypeBuilder<MenuChooseLevel>& t);

 private:
  void UpdateScroll(int sign);
  void ShowPage(int page, bool shown);
};

}  // namespace game
