/*
 * Turns the current map's kid list into a grid of tiles and keeps the found count in step on the
 * board and on the HUD. Init rebuilds the tiles in list order and recounts; AddChildFound later
 * ticks a tile by that same index. Display hides the HUD's slate button and locks the player, and
 * Hide undoes both. Game is the hub through which the map, the HUD and the home screen are
 * reached, and the code copes with each being absent.
 */
#include "game/ui/menu_ardoise.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_game.hpp"
#include "game/ui/menu_home.hpp"
#include "game/ui/menu_shop.hpp"
#include "game/ui/screen_calls.hpp"
#include "game/ui/ui_kids.hpp"

namespace game {

void MenuArdoise::Reflect(engine::TypeBuilder<MenuArdoise>& t) {
  t.Field("tChildCOunt", &MenuArdoise::tChildCOunt)
      .Field("tablet", &MenuArdoise::tablet)
      .Field("bContinue", &MenuArdoise::bContinue)
      .Field("content", &MenuArdoise::content)
      .Field("pUiKid", &MenuArdoise::pUiKid)
      .Field("kidsFound", &MenuArdoise::kidsFound)
      .Field("bSetting", &MenuArdoise::bSetting)
      .Field("bShop", &MenuArdoise::bShop)
      .Field("tLevelCount", &MenuArdoise::tLevelCount);
}

namespace {
// The cast gives null when menuGame is empty or holds another type, so callers test the result
// before using it.
MenuGame* Hud() {
  Game* g = BXBehaviour::game();
  return g ? dynamic_cast<MenuGame*>(g->menuGame.get()) : nullptr;
}
}  // namespace

// Counts list entries rather than live kids, so an entry whose Kid is gone still belongs to the
// total.
int MenuArdoise::KidCount() const {
  const Map* map = game() ? game()->map.get() : nullptr;
  return map ? static_cast<int>(map->kidsInMap.size()) : 0;
}

// The string is stored even without a text widget, because countText() hands it out.
void MenuArdoise::RefreshCount() {
  _countText = std::to_string(kidsFound) + "/" + std::to_string(KidCount());
  if (tChildCOunt) tChildCOunt->text = _countText;
}

void MenuArdoise::Start() {
  if (bContinue)
    bContinue->onClick.Add(
        [this] {
          // The click's work ends in a callback that may run later, so it holds a Ref and tests it
          // instead of relying on a bare `this`.
          engine::Ref<MenuArdoise> self(this);
          screens::ShowInterstitial([self] {
            if (MenuArdoise* s = self.get()) s->Hide();
            // Outside the test on `s`, so the player is freed even if the slate is gone or there
            // is no HUD through which Hide could do it.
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

// Runs on every state change but acts on Win alone, through the overload without arguments, which
// also brings the HUD's buttons back.
void MenuArdoise::Hide(Game::States newState) {
  if (newState == Game::States::Win) Hide();
}

void MenuArdoise::FitGrid(int tiles) const {
  // Up to six kids three to a row; bigger houses get smaller tiles, more to a row.
  auto* grid = content ? content->gameObject()->GetComponent<engine::ui::GridLayoutGroup>() : nullptr;
  if (!grid) return;
  // Six tiles give 3 columns, seven to twelve give 4, thirteen or more give 5.
  const int columns = tiles <= 6 ? 3 : tiles <= 12 ? 4 : 5;
  const float width = content->size().x;
  // Only the gaps between columns are taken off: width 320, spacing 10 and 4 columns give (320 -
  // 30) / 4 = 72.5 per cell.
  const float cell = (width - grid->spacing.x * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = columns;
  grid->cellSize = engine::Vec2(cell, cell * 1.1f);
}

void MenuArdoise::Init() {
  // Goes from the last child to the first, so removing one cannot shift the indices still to be
  // visited.
  if (content)
    for (int i = content->transform()->childCount() - 1; i >= 0; --i)
      engine::Destroy(content->transform()->GetChild(i)->gameObject());
  kidsFound = 0;
  // Clears the old count before the early return below; with a map, the call at the end replaces
  // it with the recount.
  if (MenuGame* hud = Hud()) hud->SetSlateText(0);
  _uiKids.clear();
  Map* map = game() ? game()->map.get() : nullptr;
  if (!map) return;
  FitGrid(static_cast<int>(map->kidsInMap.size()));
  for (size_t i = 0; i < map->kidsInMap.size(); ++i) {
    Kid* kid = map->kidsInMap[i].get();
    UiKids* tile = nullptr;
    if (pUiKid && content) {
      engine::GameObject* go = engine::Engine::Get().Instantiate(pUiKid->gameObject(), content->transform());
      tile = go ? go->GetComponent<UiKids>() : nullptr;
    }
    // The state is looked up by the kid's own index, and the size test covers a state list shorter
    // than the kid list.
    if (tile && kid)
      tile->Init(kid, this);
    else if (i < map->kidSates.size() && map->kidSates[i] && map->kidSates[i]->haveBeenFound)
      ++kidsFound;  // no tile to tick (a slate without a tile template, a kid already gone): still counted
    // Added even when the tile is null, so _uiKids[i] keeps matching kidsInMap[i]; AddChildFound
    // depends on that.
    _uiKids.emplace_back(tile);
  }
  if (DataManager* d = dataManager()) d->SetKidHuge(map->KidSatesCopy());
  if (MenuGame* hud = Hud()) hud->SetSlateText(kidsFound);
}

// Display runs first and writes the old count, so RefreshCount has to run again after the
// increment. With 7 of 8 found, the board gets "7/8" and then "8/8". An id outside the list ticks
// no tile but still counts as a find.
void MenuArdoise::AddChildFound(int id) {
  Display();
  if (id >= 0 && id < static_cast<int>(_uiKids.size()))
    if (UiKids* tile = _uiKids[static_cast<size_t>(id)].get()) tile->Check();
  kidsFound += 1;
  if (MenuGame* hud = Hud()) hud->SetSlateText(kidsFound);
  RefreshCount();
}

void MenuArdoise::Display() {
  AMenu::Display();
  RefreshCount();
  if (MenuGame* hud = Hud()) hud->DisplayButtons(false);
  // DisplayButtons(false) already takes control when there is a HUD; this line covers the case
  // without one.
  if (Player* p = player()) p->IsControllable = false;
  screens::SetShown(bContinue.get(), false);
  engine::Ref<MenuArdoise> self(this);
  auto slid = [self] {
    MenuArdoise* s = self.get();
    // Compares the counts when the slide ends, not when it starts, so a find that AddChildFound
    // adds right after Display is included.
    if (s && s->kidsFound < s->KidCount()) screens::SetShown(s->bContinue.get(), true);
  };
  const float w = static_cast<float>(engine::Engine::Get().screenWidth());
  if (tablet) {
    engine::Transform* t = tablet->transform();
    // A slide still running from an earlier opening would compete with the new one for the board's
    // position.
    engine::Tween::KillAll(t);
    const engine::Vec3 p = t->position();
    // On a screen 1080 wide the board starts at x = 2160 and ends at 540, the middle.
    t->SetPosition(engine::Vec3(2 * w, p.y, p.z));
    engine::Tween::MoveX(t, 0.5f * w, kSlide).SetEase(engine::Ease::OutCubic).OnComplete(slid);
  } else {
    // Without a board there is no tween to report its end, so a plain timer of the same length
    // brings the continue button.
    InvokeCallback(kSlide, slid);
  }
  if (tLevelCount) {
    const int level = dataManager() ? dataManager()->GetLevel() : DataManager::DEFAULT_LEVEL;
    tLevelCount->text = screens::GetString("Level") + " " + std::to_string(level);
  }
}

// DisplayButtons(true) also returns control to the player and ends the covered-eyes countdown.
void MenuArdoise::Hide() {
  AMenu::Hide();
  if (MenuGame* hud = Hud()) hud->DisplayButtons(true);
}

}  // namespace game
