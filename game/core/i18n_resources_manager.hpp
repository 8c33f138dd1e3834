#pragma once
#include <map>
#include <string>

#include "game/content/a_resources_manager.hpp"

namespace game {

/// The text tables: every "I18n/<code>" JSON object of text key -> text, completed by the keys of
/// "I18nBase/<code>" that the language's own table lacks. Loaded at creation.
class I18nResourcesManager : public AResourcesManager {
 public:
  using Table = std::map<std::string, std::string>;
  std::map<std::string, Table> i18ns;  ///< language code -> table, codes in table order

  const Table* GetStrings(const std::string& lang) const;  ///< nullptr without a table
  /// The text, or the key itself when the language has no table or lacks the key (logged).
  std::string GetString(const std::string& key, const std::string& lang) const;
  /// Resource path of the language's flag picture ("Sprites/I18n/" + code).
  std::string GetSprite(const std::string& lang) const;

  void Awake() override;
  void LoadAll();  ///< idempotent; Awake calls it

 private:
  bool _loaded = false;
};

}  // namespace game
