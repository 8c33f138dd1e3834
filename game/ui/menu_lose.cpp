/*
 * Wires the retry button so that a tap asks for an interstitial, whose callback sends the game to
 * Home rather than straight back into Playing.
 */
#include "game/ui/menu_lose.hpp"

#include "engine/core/reflect.hpp"
#include "engine/ui/button.hpp"
#include "game/core/game.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void MenuLose::Reflect(engine::TypeBuilder<MenuLose>& t) {
  t.Field("bRetry", &MenuLose::bRetry);
}

void MenuLose::Start() {
  if (bRetry)
    bRetry->onClick.Add(
        [] {
          screens::ShowInterstitial([] {
            if (Game* g = game()) g->SetState(Game::States::Home);
          });
        },
        this);
}

}  // namespace game
