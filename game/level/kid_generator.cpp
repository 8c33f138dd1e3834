/*
 * Turns the marker children of this node into kids, after the map has loaded its saved records and
 * collected its spots. An empty map->kidSates selects a fresh layout; otherwise saved records are
 * matched to markers by index. New kids join the same node as the markers, and each marker is
 * destroyed whether or not it got a kid. The slate is set up last, once map->kidsInMap is
 * complete.
 */
#include "game/level/kid_generator.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "game/content/resources_manager.hpp"
#include "game/core/game.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/ui/menu_ardoise.hpp"

namespace game {

// Leaves out at most a quarter of the markers: 10 give low = 8 and a draw of 8 or 9, the upper
// bound being exclusive. Below 4 markers n / 4 is 0 and the range would be empty, so n is returned
// directly.
int KidGenerator::DrawKidCount(int n) {
  const int low = n - n / 4;
  if (low == n) return n;
  return engine::Random::RangeInt(low, n);
}

Kid* KidGenerator::MakeKid(Kid* model, engine::Transform* marker) {
  if (!model) return nullptr;
  engine::GameObject* go = engine::Engine::Get().Instantiate(model->gameObject(), transform());
  Kid* kid = go ? go->GetComponent<Kid>() : nullptr;
  if (!kid) {
    engine::Log::Error("[KidGenerator] the kid model " + model->gameObject()->name + " has no Kid");
    return nullptr;
  }
  go->transform()->SetPosition(marker->position());
  go->transform()->SetRotation(marker->rotation());
  return kid;
}

void KidGenerator::Init() {
  Map* map = game() ? game()->map.get() : nullptr;
  ResourcesManager* res = resourcesManager();
  DataManager* data = dataManager();
  if (!map || !res) {
    engine::Log::Error("[KidGenerator] no map or resource tables: no kids");
    return;
  }
  // Markers go at the end of the frame; the pass sees them at unchanged indices.
  std::vector<engine::Transform*> markers;
  for (int i = 0; i < transform()->childCount(); ++i) markers.push_back(transform()->GetChild(i));
  const int n = static_cast<int>(markers.size());

  if (map->kidSates.empty()) {
    const int k = DrawKidCount(n);
    for (int i = 0; i < n; ++i) {
      // Without save data the level counts as 1, so each marker gets a kid whatever k is.
      const int level = data ? data->GetLevel() : 1;
      if (i < k || level < 3) {
        if (Kid* kid = MakeKid(res->GetKid(), markers[i])) {
          kid->runDirection = runDirection;
          kid->SetKid(false);
          map->kidsInMap.emplace_back(kid);
        }
      }
      engine::Engine::Get().Destroy(markers[i]->gameObject());
    }
  } else {
    const auto saved = map->kidSates;  // the list may not grow, but keep the pass on a stable copy
    for (int i = 0; i < n; ++i) {
      // With 5 markers and 3 saved records, markers 3 and 4 stay without a kid.
      if (i < static_cast<int>(saved.size()) && saved[i]) {
        const KidSate s = *saved[i];
        Kid* model = res->GetKidFromId(s.skinId);
        if (!model) {
          engine::Engine::Get().Destroy(markers[i]->gameObject());
          continue;
        }
        engine::GameObject* go = engine::Engine::Get().Instantiate(model->gameObject(), transform());
        Kid* kid = go ? go->GetComponent<Kid>() : nullptr;
        if (kid) {
          // SetKid looks the spot up by this id, so it has to be set first.
          kid->kidSate->spotId = s.spotId;
          kid->SetKid(s.haveBeenFound);
          kid->kidSate->haveBeenFound = s.haveBeenFound;
          go->transform()->SetPosition(markers[i]->position());
          go->transform()->SetRotation(markers[i]->rotation());
          kid->runDirection = runDirection;
          map->kidsInMap.emplace_back(kid);
          // A found kid is still created and listed, so later kids keep their places in kidsInMap;
          // only its object goes.
          if (kid->kidSate->haveBeenFound) engine::Engine::Get().Destroy(go);
        }
      }
      engine::Engine::Get().Destroy(markers[i]->gameObject());
    }
  }
  if (Game* g = game())
    if (auto* slate = dynamic_cast<MenuArdoise*>(g->menuArdoise.get())) slate->Init();
}

}  // namespace game
