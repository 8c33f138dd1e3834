#pragma once
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/registry.hpp"
#include "game/core/base_manager.hpp"

namespace game {

class I18nResourcesManager;
class I18nElement;

/// Localized texts by key in the player's language, and the registered labels it relabels when the
/// language changes. The language is taken from the device at the first run and changes only
/// through NextLanguages.
class I18nManager : public BaseManager {
 public:
  engine::Ref<I18nResourcesManager> i18NResourcesManager;  ///< the tables (found or added when unset)
  engine::Event<> onChange;                                ///< after a language change

  static void Reflect(engine::TypeBuilder<I18nManager>& t);

  /// The text of `key` in the stored language; the key itself when missing or empty.
  std::string GetString(const std::string& key) const;
  std::string GetLanguage() const;       ///< the stored code when it has a table, else "EN"
  std::string GetCurrentStrite() const;  ///< flag picture of GetLanguage()
  void NextLanguages();                  ///< the next code of the tables (wrapping), relabels, raises onChange
  void AddElement(I18nElement* element);
  void DelElement(I18nElement* element);
  const std::vector<engine::Ref<I18nElement>>& elementsInternal() const { return _elements; }

  /// Code of a device language (lower-case ISO 639-1, "" when undetermined).
  static std::string LanguageCodeForSystemLanguage(const std::string& systemLanguage);

  void Awake() override;
  void Start() override;

 private:
  std::string StoredLanguage() const;
  void UpdateAll();
  std::vector<engine::Ref<I18nElement>> _elements;
};

}  // namespace game
