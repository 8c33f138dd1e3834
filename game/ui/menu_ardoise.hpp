#pragma once
#include <string>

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

/// The slate of found kids. Rebuilt once the kids of a map exist (saving their states); slides in
/// at every find, taking the player's control until its continue button closes it. After the last
/// find no continue button comes: the win hides it.
class MenuArdoise : public AMenu {
 public:
  engine::Ref<engine::ui::Text> tChildCOunt;      ///< "found/total"
  engine::Ref<engine::ui::RectTransform> tablet;  ///< the board that slides in
  engine::Ref<engine::ui::Button> bContinue;
  int kidsFound = 0;

  void Init() override;
  void AddChildFound(int id);
  void Display() override;
  void Hide() override;
  const std::string& countText() const { return _countText; }

  void Start() override;

  static void Reflect(engine::TypeBuilder<MenuArdoise>& t);

 private:
  void OnState(Game::States s);
  void RefreshCount();
  int KidCount() const;
  std::string _countText;
};

}  // namespace game
