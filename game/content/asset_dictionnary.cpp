/*
 * Turns the component's reference lists into name tables that keep list order. Both getters go
 * through BuildTable, which makes a new table on each call and logs the names that Add refuses.
 */
#include "game/content/asset_dictionnary.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

bool AssetTable::Add(const std::string& name, const std::string& reference) {
  if (Contains(name)) return false;
  _entries.emplace_back(name, reference);
  return true;
}

// A linear search in list order. The result points into _entries, so a later Add may invalidate
// it, and it dies with a temporary table returned by get.
const std::string* AssetTable::Find(const std::string& name) const {
  for (const auto& e : _entries)
    if (e.first == name) return &e.second;
  return nullptr;
}

namespace {
AssetTable BuildTable(const std::vector<BXReference>& list, const std::string& owner, const char* field) {
  AssetTable t;
  for (const BXReference& r : list)
    if (!t.Add(r.name, r.reference))
      engine::Log::Error("[AssetDictionnary] " + owner + "." + field + ": the name '" + r.name +
                         "' is listed twice; the later entry is ignored");
  return t;
}
}  // namespace

AssetTable AssetDictionnary::get() const {
  return BuildTable(references, gameObject() ? gameObject()->name : std::string("?"), "references");
}

AssetTable AssetDictionnary::getAB() const {
  return BuildTable(referencesAB, gameObject() ? gameObject()->name : std::string("?"), "referencesAB");
}

}  // namespace game
