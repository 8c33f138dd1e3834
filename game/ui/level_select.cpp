/*
 * Keeps one level tile in step with the saved progress. Awake remembers the layout's star colours
 * and writes the number, OnEnable refreshes lock, stars and best time on every showing, and Start
 * attaches the tap that loads the map. Awake has to come before OnEnable, because UpdateUI indexes
 * the colours stored there.
 */
#include "game/ui/level_select.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/content/scene_loader.hpp"
#include "game/core/game.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/ui/menu_choose_level.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void LevelSelect::Reflect(engine::TypeBuilder<LevelSelect>& t) {
  t.Field("bSelectLevel", &LevelSelect::bSelectLevel)
      .Field("gLock", &LevelSelect::gLock)
      .Field("iStars", &LevelSelect::iStars)
      .Field("tTime", &LevelSelect::tTime)
      .Field("mapId", &LevelSelect::mapId)
      .Field("tNumber", &LevelSelect::tNumber)
      .Field("gSoon", &LevelSelect::gSoon);
}

std::string LevelSelect::GetTimerToString(float timer) {
  return Map::TimeToString(timer);
}

bool LevelSelect::locked() const {
  return gLock && gLock->activeSelf();
}

bool LevelSelect::MapExists() const {
  const Game* g = game();
  const SceneLoader* loader = g ? g->sceneLoader() : nullptr;
  // Map ids run from 0 to one below the number of scenes: with 10 scenes, 9 exists and 10 does
  // not.
  return loader && mapId >= 0 && mapId < static_cast<int>(loader->GetSceneNames().size());
}

void LevelSelect::Awake() {
  BXBehaviour::Awake();
  // One entry per star, with white for an empty slot, so the indexes match those of iStars.
  for (auto& s : iStars) _layoutStarColors.push_back(s ? s->color : engine::Color::White());
  if (tNumber) tNumber->text = std::to_string(mapId + 1);
}

void LevelSelect::OnEnable() {
  RefreshLock();
  UpdateUI();
}

void LevelSelect::Start() {
  if (!bSelectLevel) return;
  bSelectLevel->onClick.Add(
      [this] {
        if (DataManager* d = dataManager()) d->ResetKidsHuge();
        if (Game* g = game()) g->LoadMapFromIndex(mapId);
        for (engine::Transform* t = transform()->parent(); t; t = t->parent())
          if (auto* menu = t->gameObject()->GetComponent<MenuChooseLevel>()) {
            menu->Hide();
            break;
          }
      },
      this);
}

void LevelSelect::RefreshLock() {
  const bool exists = MapExists();
  screens::SetShown(gSoon.get(), !exists);
  // A placeholder keeps its lock whatever the level: there is nothing to load behind it.
  if (!exists) return;
  const int level = dataManager() ? dataManager()->GetLevel() : DataManager::DEFAULT_LEVEL;
  // At level 3 the tiles with mapId 0, 1 and 2 open and 3 stays locked. This class only takes the
  // lock away, so the layout must start with it shown.
  if (level - 1 >= mapId) screens::SetShown(gLock.get(), false);
}

void LevelSelect::UpdateUI() {
  const DataManager* d = dataManager();
  const int stars = d ? d->GetStarsMap(mapId) : 0;
  const int lit = std::clamp(stars, 0, static_cast<int>(iStars.size()));
  // With 2 stars, images 0 and 1 are lit and the rest get their layout colour back.
  for (size_t i = 0; i < iStars.size(); ++i)
    if (engine::ui::Image* s = iStars[i].get())
      s->color = static_cast<int>(i) < lit ? kStarColor : _layoutStarColors[i];
  // -1000 stands for no recorded time; a higher value is displayed.
  const float t = d ? d->GetTimerMap(mapId) : -1000;
  if (!tTime) return;
  if (t > -1000) tTime->text = GetTimerToString(t);
  screens::SetShown(tTime.get(), t > -1000);
}

}  // namespace game
