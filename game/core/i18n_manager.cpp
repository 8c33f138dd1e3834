/*
 * Chooses the player's language, looks texts up in it and rewrites the registered labels when it
 * changes. The language code lives in the player data, the tables in the resources manager, and
 * this class joins the two. Awake makes the tables ready; Start then picks a language from the
 * device if none is stored. NextLanguages stores another code, relabels, and lastly raises the
 * event.
 */
#include "game/core/i18n_manager.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "engine/core/game_object.hpp"
#include "engine/platform/device.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/i18n_element.hpp"
#include "game/core/i18n_resources_manager.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

void I18nManager::Reflect(engine::TypeBuilder<I18nManager>& t) {
  t.Field("i18NResourcesManager", &I18nManager::i18NResourcesManager);
}

namespace {
BXDataManager* PlayerData() {
  return FromHub(&BXManager::dataManager);
}
}  // namespace

std::string I18nManager::LanguageCodeForSystemLanguage(const std::string& systemLanguage) {
  static const std::unordered_map<std::string, std::string> table = {
      {"af", "AF"}, {"ar", "AR"}, {"bg", "BG"}, {"cs", "CS"}, {"da", "DA"},
      {"nl", "NL"}, {"en", "EN"}, {"et", "ET"}, {"fo", "FO"}, {"fi", "FI"},
      {"fr", "FR"}, {"de", "DE"}, {"el", "EL"}, {"he", "IW"}, {"iw", "IW"},  // Hebrew, new and old codes
      {"hu", "HU"}, {"is", "IS"}, {"id", "IN"}, {"in", "IN"},                // Indonesian, new and old codes
      {"it", "IT"}, {"ja", "JA"}, {"ko", "KO"}, {"lv", "LV"}, {"lt", "LT"},
      {"no", "NO"}, {"nb", "NO"}, {"nn", "NO"},  // Norwegian and its two written forms
      {"pl", "PL"}, {"pt", "PT"}, {"ro", "RO"}, {"sh", "SH"}, {"sr", "SH"},
      {"hr", "SH"}, {"bs", "SH"},  // Serbo-Croatian and its standards
      {"sk", "SK"}, {"sl", "SL"}, {"sv", "SV"}, {"th", "TH"}, {"tr", "TR"},
      {"vi", "VI"}, {"eu", "ES"}, {"ca", "ES"}, {"es", "ES"},  // Basque, Catalan, Spanish
      {"be", "RU"}, {"ru", "RU"}, {"uk", "RU"},                // Belarusian, Russian, Ukrainian
      {"zh", "ZH"},                                            // Chinese, simplified and traditional
  };
  std::string code;
  // Keeps the part before the first separator, in lower case: "pt_BR" stops at the underscore,
  // gives "pt" and maps to "PT".
  for (char c : systemLanguage) {
    if (c == '-' || c == '_' || c == '.') break;  // "zh-Hant", "pt_BR"
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  auto it = table.find(code);
  // An empty or unlisted language falls back to the default code.
  return it == table.end() ? BXDataManager::DEFAULT_LANGUAGE : it->second;
}

void I18nManager::Awake() {
  RegisterInHub(&BXManager::i18nManager, this, "I18nManager");
  // A manager that is already set wins, then one found among the children, and only then is a new
  // one added.
  if (!i18NResourcesManager) i18NResourcesManager = gameObject()->GetComponentInChildren<I18nResourcesManager>(true);
  if (!i18NResourcesManager) i18NResourcesManager = gameObject()->AddComponent<I18nResourcesManager>();
  // Loaded here because labels may ask for texts before the resources manager's own Awake has run;
  // a second LoadAll returns at once.
  if (i18NResourcesManager) i18NResourcesManager->LoadAll();
}

void I18nManager::Start() {
  BXDataManager* data = PlayerData();
  // A stored language is never replaced by the device's.
  if (!data || data->HasLanguage()) return;
  data->SetLanguage(LanguageCodeForSystemLanguage(engine::Device::SystemLanguage()));
  // Labels created before this first start were written in the default language.
  UpdateAll();
}

std::string I18nManager::StoredLanguage() const {
  BXDataManager* data = PlayerData();
  return data ? data->GetLanguage() : BXDataManager::DEFAULT_LANGUAGE;
}

// The stored code itself stays untouched when it has no table, so it takes effect once a table for
// it exists.
std::string I18nManager::GetLanguage() const {
  const std::string stored = StoredLanguage();
  if (i18NResourcesManager && i18NResourcesManager->GetStrings(stored)) return stored;
  return BXDataManager::DEFAULT_LANGUAGE;
}

std::string I18nManager::GetString(const std::string& key) const {
  if (!i18NResourcesManager) return key;
  // A stored language without a table (a device language nobody translated yet) reads in English:
  // showing the keys themselves would put raw identifiers on every button.
  std::string text = i18NResourcesManager->GetString(key, GetLanguage());
  // The lookup already returns the key for a missing entry, so this fallback serves entries whose
  // text is empty.
  return text.empty() ? key : text;
}

std::string I18nManager::GetCurrentStrite() const {
  return i18NResourcesManager ? i18NResourcesManager->GetSprite(GetLanguage()) : std::string();
}

void I18nManager::NextLanguages() {
  if (!i18NResourcesManager || i18NResourcesManager->i18ns.empty()) return;
  std::vector<std::string> codes;
  for (auto& [code, table] : i18NResourcesManager->i18ns) codes.push_back(code);
  auto it = std::find(codes.begin(), codes.end(), GetLanguage());
  // Steps through the codes in sorted order and wraps. With DE, EN and FR, being on FR gives (2 +
  // 1) % 3 = 0, so DE is next. A current code that is not in the list starts at index 0.
  const size_t next = it == codes.end() ? 0 : (static_cast<size_t>(it - codes.begin()) + 1) % codes.size();
  if (BXDataManager* data = PlayerData()) data->SetLanguage(codes[next]);
  UpdateAll();
  // Raised after the relabelling, so listeners find the registered labels already updated.
  onChange.Invoke();
}

void I18nManager::UpdateAll() {
  std::erase_if(_elements, [](const engine::Ref<I18nElement>& e) { return !e; });
  auto elements = _elements;  // a relabel may register or drop elements
  for (auto& e : elements)
    if (e) e->UpdateText();
}

void I18nManager::AddElement(I18nElement* element) {
  if (!element) return;
  // A label registered twice is kept once, so a language change rewrites it once.
  for (auto& e : _elements)
    if (e.get() == element) return;
  _elements.push_back(element);
}

void I18nManager::DelElement(I18nElement* element) {
  // Entries whose label has died are dropped in the same pass.
  std::erase_if(_elements, [element](const engine::Ref<I18nElement>& e) { return !e || e.get() == element; });
}

}  // namespace game
