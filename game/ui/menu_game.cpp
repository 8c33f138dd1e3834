#include "game/ui/menu_game.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game.hpp"
#include "game/level/map.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_ardoise.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuGame, "MenuGame");

void MenuGame::Reflect(engine::TypeBuilder<MenuGame>& t) {
  t.Field("bSlate", &MenuGame::bSlate).Field("tSlate", &MenuGame::tSlate);
}

void MenuGame::Start() {
  if (bSlate) {
    bSlate->onClick.Add(
        [] {
          if (Game* g = game())
            if (g->menuArdoise) g->menuArdoise->Display();
        },
        this);
  }
}

void MenuGame::Display() {
  AMenu::Display();
  if (bSlate) bSlate->gameObject()->SetActive(false);  // back when the seeker's countdown ends
}

void MenuGame::DisplayButtons(bool display) {
  if (bSlate) bSlate->gameObject()->SetActive(display);
  if (Player* p = player()) p->IsControllable = display;
}

void MenuGame::SetSlateText(int nb) {
  const Map* map = game() ? game()->map.get() : nullptr;
  _slateText = std::to_string(nb) + "/" + std::to_string(map ? map->kidsInMap.size() : 0);
  if (tSlate) tSlate->text = _slateText;
}

}  // namespace game
