#include "game/ui/menu_ardoise.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_game.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuArdoise, "MenuArdoise");

void MenuArdoise::Reflect(engine::TypeBuilder<MenuArdoise>& t) {
  t.Field("tChildCOunt", &MenuArdoise::tChildCOunt)
      .Field("tablet", &MenuArdoise::tablet)
      .Field("bContinue", &MenuArdoise::bContinue);
}

namespace {
MenuGame* Hud() {
  Game* g = BXBehaviour::game();
  return g ? dynamic_cast<MenuGame*>(g->menuGame.get()) : nullptr;
}
}  // namespace

int MenuArdoise::KidCount() const {
  const Map* map = game() ? game()->map.get() : nullptr;
  return map ? static_cast<int>(map->kidsInMap.size()) : 0;
}

void MenuArdoise::RefreshCount() {
  _countText = std::to_string(kidsFound) + "/" + std::to_string(KidCount());
  if (tChildCOunt) tChildCOunt->text = _countText;
}

void MenuArdoise::Start() {
  if (bContinue)
    bContinue->onClick.Add(
        [this] {
          // Adverts between finds come with the ad manager; until then the slate closes at once.
          Hide();
          if (Player* p = player()) p->IsControllable = true;
        },
        this);
  if (Game* g = game()) g->onStateChange.Add([this](Game::States s) { OnState(s); }, this);
}

void MenuArdoise::OnState(Game::States s) {
  if (s == Game::States::Win) Hide();
}

void MenuArdoise::Init() {
  kidsFound = 0;
  if (MenuGame* hud = Hud()) hud->SetSlateText(0);
  Map* map = game() ? game()->map.get() : nullptr;
  if (!map) return;
  // Kids found before a resume keep their tick.
  for (size_t i = 0; i < map->kidsInMap.size() && i < map->kidSates.size(); ++i)
    if (map->kidSates[i] && map->kidSates[i]->haveBeenFound) ++kidsFound;
  if (DataManager* d = dataManager()) d->SetKidHuge(map->KidSatesCopy());
  if (MenuGame* hud = Hud()) hud->SetSlateText(kidsFound);
}

void MenuArdoise::AddChildFound(int id) {
  (void)id;  // the tile's stamp comes with the slate's tiles
  Display();
  ++kidsFound;
  if (MenuGame* hud = Hud()) hud->SetSlateText(kidsFound);
  RefreshCount();
}

void MenuArdoise::Display() {
  AMenu::Display();
  RefreshCount();
  if (MenuGame* hud = Hud()) hud->DisplayButtons(false);
  if (Player* p = player()) p->IsControllable = false;
  if (bContinue) bContinue->gameObject()->SetActive(false);
  auto slid = [this] {
    if (kidsFound < KidCount() && bContinue) bContinue->gameObject()->SetActive(true);
  };
  const float w = static_cast<float>(engine::Engine::Get().screenWidth());
  if (tablet) {
    engine::Transform* t = tablet->transform();
    engine::Vec3 p = t->position();
    t->SetPosition(engine::Vec3(2 * w, p.y, p.z));
    engine::Tween::MoveX(t, 0.5f * w, 1.0f).SetEase(engine::Ease::OutCubic).OnComplete(slid);
  } else {
    InvokeCallback(1.0f, slid);
  }
}

void MenuArdoise::Hide() {
  AMenu::Hide();
  if (MenuGame* hud = Hud()) hud->DisplayButtons(true);
}

}  // namespace game
