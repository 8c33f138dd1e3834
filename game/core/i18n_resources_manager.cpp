/*
 * Loads the translation tables from JSON and answers lookups by language and key. LoadAll first
 * builds one table per language file, then fills the gaps from the base files, so the second pass
 * depends on the first being complete. A file that cannot be read or parsed is skipped and the
 * other languages still load.
 */
#include "game/core/i18n_resources_manager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace game {

namespace {
// Text key -> text; anything else in the file is reported and skipped.
bool ParseTable(const std::string& label, const std::string& text, I18nResourcesManager::Table& out) {
  // The arguments turn exceptions off and allow comments in the JSON; a syntax error comes back as
  // a discarded value, tested next.
  auto j = nlohmann::json::parse(text, nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("[I18n] " + label + " is not a JSON object of text key -> text");
    return false;
  }
  for (auto& [key, value] : j.items()) {
    if (!value.is_string()) {
      engine::Log::Error("[I18n] " + label + ": the text of \"" + key + "\" is not a string");
      continue;
    }
    out[key] = value.get<std::string>();
  }
  return true;
}
}  // namespace

void I18nResourcesManager::Awake() {
  AResourcesManager::Awake();
  LoadAll();
}

void I18nResourcesManager::LoadAll() {
  if (_loaded) return;
  // Set before the work starts, so a load happens once even if some files fail.
  _loaded = true;
  engine::Resources& res = engine::Engine::Get().resources();
  for (const std::string& code : res.ListFolder("I18n", {".json"})) {
    auto text = res.LoadText("I18n/" + code);
    Table table;
    if (!text || !ParseTable("I18n/" + code + ".json", *text, table)) continue;
    i18ns[code] = std::move(table);
  }
  // Walks only the languages loaded above: a base file alone does not create a language.
  for (auto& [code, table] : i18ns) {
    auto base = res.LoadText("I18nBase/" + code);
    if (!base) continue;
    Table extra;
    if (!ParseTable("I18nBase/" + code + ".json", *base, extra)) continue;
    for (auto& [key, value] : extra) table.emplace(key, value);  // the language's own text wins
  }
  DebugLog("[I18n] : " + std::to_string(i18ns.size()) + " TextAsset load !");
}

const I18nResourcesManager::Table* I18nResourcesManager::GetStrings(const std::string& lang) const {
  auto it = i18ns.find(lang);
  return it == i18ns.end() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& lang) const {
  const Table* table = GetStrings(lang);
  if (!table) return key;
  auto it = table->find(key);
  if (it != table->end()) return it->second;
  // An empty table returns the key silently, which avoids one error per lookup for a language with
  // no texts.
  if (!table->empty())
    engine::Log::Error("[BXManager.i18nManager] Couldn't find the " + lang + " translation for \"" + key + "\"");
  return key;
}

std::string I18nResourcesManager::GetSprite(const std::string& lang) const {
  const std::string path = "Sprites/I18n/" + lang;
  if (engine::Engine::Get().resources().ResolveFile(path, {".png"}).empty()) {
    engine::Log::Error("[I18n] no flag picture " + path);
    return "";
  }
  return path;
}

}  // namespace game
