#include "game/ui/menu_game.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game.hpp"
#include "game/level/map.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuGame, "MenuGame");

void MenuGame::Reflect(engine::TypeBuilder<MenuGame>& t) {
  t.Field("bBack", &MenuGame::bBack)
      .Field("bSkip", &MenuGame::bSkip)
      .Field("bGetBonus", &MenuGame::bGetBonus)
      .Field("bSlate", &MenuGame::bSlate)
      .Field("tSlate", &MenuGame::tSlate)
      .Field("gEyes", &MenuGame::gEyes)
      .Field("tEyes", &MenuGame::tEyes);
}

void MenuGame::Start() {
  if (bBack)
    bBack->onClick.Add(
        [] {
          Player* p = player();
          if (!p || !p->IsControllable) return;  // not while the eyes are covered or the slate is open
          screens::ShowInterstitial([] {
            if (Game* g = game()) g->SetState(Game::States::Home);
          });
        },
        this);
  if (bSkip)
    bSkip->onClick.Add(
        [] {
          screens::ShowRewarded([](bool done) {
            if (done)
              if (Game* g = game()) g->SetState(Game::States::Win);
          });
        },
        this);
  screens::SetShown(bSlate.get(), false);
  if (bSlate)
    bSlate->onClick.Add(
        [] {
          if (Game* g = game())
            if (g->menuArdoise) g->menuArdoise->Display();
        },
        this);
  // Bonus pickups come with the bonus system; until then the button stays hidden.
  screens::SetShown(bGetBonus.get(), false);
}

void MenuGame::Display() {
  AMenu::Display();
  screens::SetShown(bSlate.get(), false);  // back when the seeker's countdown ends
  screens::SetShown(gEyes.get(), true);
  if (bSkip) {
    engine::Transform* t = bSkip->transform();
    engine::Tween::KillAll(t);
    t->SetLocalScale(engine::Vec3(0));
    engine::Tween::Scale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutBounce).SetDelay(kSkipDelay);
  }
}

void MenuGame::DisplayButtons(bool display) {
  screens::SetShown(bSlate.get(), display);
  if (display) screens::SetShown(gEyes.get(), false);
  if (Player* p = player()) p->IsControllable = display;
}

void MenuGame::SetSlateText(int nb) {
  const Map* map = game() ? game()->map.get() : nullptr;
  _slateText = std::to_string(nb) + "/" + std::to_string(map ? map->kidsInMap.size() : 0);
  if (tSlate) tSlate->text = _slateText;
}

void MenuGame::Update() {
  if (screens::AdvertOnScreen()) return;
  if (bSkip) bSkip->interactable = screens::RewardedReady();
}

}  // namespace game
