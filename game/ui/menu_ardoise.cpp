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
#include "game/ui/menu_home.hpp"
#include "game/ui/screen_calls.hpp"
#include "game/ui/ui_kids.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuArdoise, "MenuArdoise");

void MenuArdoise::Reflect(engine::TypeBuilder<MenuArdoise>& t) {
  t.Field("tChildCOunt", &MenuArdoise::tChildCOunt)
      .Field("tablet", &MenuArdoise::tablet)
      .Field("bContinue", &MenuArdoise::bContinue)
      .Field("content", &MenuArdoise::content)
      .Field("pUiKid", &MenuArdoise::pUiKid)
      .Field("bSetting", &MenuArdoise::bSetting)
      .Field("bShop", &MenuArdoise::bShop)
      .Field("tLevelCount", &MenuArdoise::tLevelCount);
}

namespace {
constexpr float kSlide = 1.0f;  // seconds the board takes to slide in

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
          screens::ShowInterstitial([this] {
            Hide();
            if (Player* p = player()) p->IsControllable = true;
          });
        },
        this);
  if (bSetting) bSetting->onClick.Add([] { screens::ShowSettings(); }, this);
  if (bShop)
    bShop->onClick.Add(
        [] {
          Game* g = game();
          auto* home = g ? dynamic_cast<MenuHome*>(g->menuHome.get()) : nullptr;
          if (home && home->menuShop) home->menuShop->gameObject()->SetActive(true);
        },
        this);
  if (Game* g = game()) g->onStateChange.Add([this](Game::States s) { Hide(s); }, this);
}

void MenuArdoise::Hide(Game::States newState) {
  if (newState == Game::States::Win) Hide();
}

void MenuArdoise::Init() {
  if (content)
    for (int i = 0; i < content->transform()->childCount(); ++i)
      engine::Engine::Get().Destroy(content->transform()->GetChild(i)->gameObject());
  kidsFound = 0;
  if (MenuGame* hud = Hud()) hud->SetSlateText(0);
  _uiKids.clear();
  Map* map = game() ? game()->map.get() : nullptr;
  if (!map) return;
  for (size_t i = 0; i < map->kidsInMap.size(); ++i) {
    Kid* kid = map->kidsInMap[i].get();
    UiKids* tile = nullptr;
    if (pUiKid && content) {
      engine::GameObject* go = engine::Engine::Get().Instantiate(pUiKid->gameObject(), content->transform());
      tile = go ? go->GetComponent<UiKids>() : nullptr;
    }
    if (tile && kid) {
      tile->Init(kid, this);
    } else if (i < map->kidSates.size() && map->kidSates[i] && map->kidSates[i]->haveBeenFound) {
      ++kidsFound;  // no tile to tick (a slate without tiles, a kid already gone): still counted
    }
    _uiKids.emplace_back(tile);
  }
  if (DataManager* d = dataManager()) d->SetKidHuge(map->KidSatesCopy());
  if (MenuGame* hud = Hud()) hud->SetSlateText(kidsFound);
}

void MenuArdoise::AddChildFound(int id) {
  Display();
  if (id >= 0 && id < static_cast<int>(_uiKids.size()) && _uiKids[static_cast<size_t>(id)])
    _uiKids[static_cast<size_t>(id)]->Check();
  ++kidsFound;
  if (MenuGame* hud = Hud()) hud->SetSlateText(kidsFound);
  RefreshCount();
}

void MenuArdoise::Display() {
  AMenu::Display();
  RefreshCount();
  if (MenuGame* hud = Hud()) hud->DisplayButtons(false);
  if (Player* p = player()) p->IsControllable = false;
  screens::SetShown(bContinue.get(), false);
  auto slid = [this] {
    if (kidsFound < KidCount()) screens::SetShown(bContinue.get(), true);
  };
  if (tablet) {
    // From one and a half screens to the right back to the middle.
    engine::ui::RectTransform* board = tablet.get();
    engine::Tween::KillAll(board);
    board->SetAnchoredPositionX(1.5f * board->parentRect().width() + board->rect().width());
    engine::Tween::AnchorPosX(board, 0.0f, kSlide).SetEase(engine::Ease::OutCubic).OnComplete(slid);
  } else {
    InvokeCallback(kSlide, slid);
  }
  if (tLevelCount) {
    const int level = dataManager() ? dataManager()->GetLevel() : DataManager::DEFAULT_LEVEL;
    tLevelCount->text = screens::GetString("Level") + " " + std::to_string(level);
  }
}

void MenuArdoise::Hide() {
  AMenu::Hide();
  if (MenuGame* hud = Hud()) hud->DisplayButtons(true);
}

}  // namespace game
