/*
 * Loads the numbered template series and picks from them: kids in rotation, the skin by saved
 * label, the map by saved level. Awake has to run before kids or skins can be handed out, while
 * maps fill on first use. GetMap returns its choice from mapLast until that reference is empty, so
 * repeated calls agree even on a random map.
 */
#include "game/content/resources_manager.hpp"

#include "engine/core/random.hpp"
#include "game/content/skin.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/persistence/data_manager.hpp"

namespace game {

void ResourcesManager::Reflect(engine::TypeBuilder<ResourcesManager>& t) {
  t.Field("ignoreFirstMapRandom", &ResourcesManager::ignoreFirstMapRandom).Field("fxPuff", &ResourcesManager::fxPuff);
}

void ResourcesManager::Awake() {
  AResourcesManager::Awake();
  _kids = LoadIterator<Kid>("Kids/Kid", 0);
  skins = LoadIterator<Skin>("Skins/Skin", 0);
  _kidId = engine::Random::RangeInt(0, static_cast<int>(_kids.size()));
}

const std::vector<Map*>& ResourcesManager::maps() {
  // A flag rather than an emptiness test, so a series with no maps is not loaded again on every
  // call.
  if (!_mapsLoaded) {
    _maps = LoadIterator<Map>("Maps/Map", 0);
    _mapsLoaded = true;
  }
  return _maps;
}

Kid* ResourcesManager::GetKid() {
  if (_kids.empty()) return nullptr;
  if (_kidId < 0 || _kidId >= static_cast<int>(_kids.size())) _kidId = 0;
  Kid* k = _kids[static_cast<size_t>(_kidId)];
  _kidId = (_kidId + 1) % static_cast<int>(_kids.size());
  return k;
}

Kid* ResourcesManager::GetKidFromId(int id) {
  if (id < 0 || id >= static_cast<int>(_kids.size())) {
    engine::Log::Error("[ResourcesManager] no kid model " + std::to_string(id));
    return nullptr;
  }
  return _kids[static_cast<size_t>(id)];
}

Skin* ResourcesManager::GetSkin() {
  if (skins.empty()) return nullptr;
  if (DataManager* d = dataManager()) {
    const std::string saved = d->GetSkin();
    for (Skin* s : skins)
      if (s->label == saved) return s;
  }
  return skins.front();
}

Map* ResourcesManager::GetMap() {
  if (mapLast) return mapLast.get();
  if (maps().empty()) return nullptr;
  const int n = static_cast<int>(_maps.size());
  int level = 1;
  if (DataManager* d = dataManager()) level = d->GetLevel();
  int index;
  // With 30 maps, level 1 gives index 0 and level 30 gives 29; level 31 is the first to draw at
  // random. A level of 0 wraps to 29.
  if (level - 1 < n)
    index = ((level - 1) % n + n) % n;
  else
    index = engine::Random::RangeInt(ignoreFirstMapRandom, n);
  // A draw outside the table, possible when there are no more maps than ignoreFirstMapRandom,
  // becomes the last map.
  if (index < 0 || index >= n) index = n - 1;
  mapLast = _maps[static_cast<size_t>(index)];
  return mapLast.get();
}

}  // namespace game
