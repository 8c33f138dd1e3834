#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/content/bx_reference.hpp"

namespace game {

/// Name → reference table that keeps the catalogue's order.
class AssetTable {
 public:
  using Entry = std::pair<std::string, std::string>;
  /// False (nothing changes) when `name` is already in the table.
  bool Add(const std::string& name, const std::string& reference);
  const std::string* Find(const std::string& name) const;  ///< nullptr when absent
  bool Contains(const std::string& name) const { return Find(name) != nullptr; }
  const std::vector<Entry>& entries() const { return _entries; }
  size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }

 private:
  std::vector<Entry> _entries;
};

/// A catalogue of named asset references: a component on a packaged template (for the maps,
/// "Config/MapScenes").
class AssetDictionnary : public engine::Component {
 public:
  std::vector<BXReference> references;
  std::vector<BXReference> referencesAB;  ///< alternative entries

  /// A fresh table of `references`, in list order. A repeated name is logged and skipped.
  AssetTable get() const;
  AssetTable getAB() const;  ///< the same for `referencesAB`

  static void Reflect(engine::TypeBuilder<AssetDictionnary>& t) {
    t.Field("references", &AssetDictionnary::references).Field("referencesAB", &AssetDictionnary::referencesAB);
  }
};

}  // namespace game
