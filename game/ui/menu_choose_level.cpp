/*
 * Pages through the level choice and lets the player go on to the next level. The arrows go
 * through UpdateScroll, which swaps the visible page and updates both arrows, while the next
 * button resets the game and closes the screen. Display only refreshes the caption, so
 * currentSelected survives between openings.
 */
#include "game/ui/menu_choose_level.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/content/scene_loader.hpp"
#include "game/core/game.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void MenuChooseLevel::Reflect(engine::TypeBuilder<MenuChooseLevel>& t) {
  t.Field("bLeft", &MenuChooseLevel::bLeft)
      .Field("bRight", &MenuChooseLevel::bRight)
      .Field("bBack", &MenuChooseLevel::bBack)
      .Field("bNext", &MenuChooseLevel::bNext)
      .Field("tNext", &MenuChooseLevel::tNext)
      .Field("selected", &MenuChooseLevel::selected)
      .Field("contents", &MenuChooseLevel::contents)
      .Field("currentSelected", &MenuChooseLevel::currentSelected);
}

void MenuChooseLevel::Start() {
  if (bLeft) bLeft->onClick.Add([this] { UpdateScroll(-1); }, this);
  if (bRight) bRight->onClick.Add([this] { UpdateScroll(+1); }, this);
  // Matches the default page 0; from the first arrow click on, UpdateScroll sets both arrows.
  if (bLeft) bLeft->interactable = false;
  if (bBack) bBack->onClick.Add([this] { Hide(); }, this);
  if (bNext)
    bNext->onClick.Add(
        [this] {
          if (DataManager* d = dataManager()) d->ResetKidsHuge();
          if (Game* g = game()) g->Reset();
          Hide();
        },
        this);
}

void MenuChooseLevel::Display() {
  AMenu::Display();
  const int level = dataManager() ? dataManager()->GetLevel() : DataManager::DEFAULT_LEVEL;
  const SceneLoader* loader = game() ? game()->sceneLoader() : nullptr;
  const int n = loader ? static_cast<int>(loader->GetSceneNames().size()) : 0;
  // Levels count from 1: with 10 scenes, level 10 gives 9 < 10 and "NEXT", level 11 gives
  // "RANDOM". Without a loader n is 0, so level 1 already gives "RANDOM".
  if (tNext) tNext->text = screens::GetString(level - 1 < n ? "NEXT" : "RANDOM");
}

// The two arrays may differ in length; a page beyond the end of one yields null for that array
// only.
void MenuChooseLevel::ShowPage(int page, bool shown) {
  const auto at = [page](const std::vector<engine::Ref<engine::GameObject>>& v) {
    return page >= 0 && page < static_cast<int>(v.size()) ? v[static_cast<size_t>(page)].get() : nullptr;
  };
  screens::SetShown(at(selected), shown);
  screens::SetShown(at(contents), shown);
}

void MenuChooseLevel::UpdateScroll(int sign) {
  ShowPage(currentSelected, false);
  // At page 2 a step of +1 stays at 2, and the call below shows again the page that was just
  // hidden.
  currentSelected = std::clamp(currentSelected + sign, 0, kPages - 1);
  ShowPage(currentSelected, true);
  if (bLeft) bLeft->interactable = currentSelected > 0;
  if (bRight) bRight->interactable = currentSelected < kPages - 1;
}

}  // namespace game
