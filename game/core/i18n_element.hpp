#pragma once
#include <string>

#include "engine/core/registry.hpp"
#include "engine/ui/text.hpp"
#include "game/core/base_manager.hpp"

namespace game {

/// A localized label: the label's text when the element is created is its text key.
class I18nElement : public BaseManager {
 public:
  bool usingRichText = false;  ///< the label is a rich-text label

  void UpdateText();  ///< sets the label to the key's text in the current language
  const std::string& key() const { return _key; }

  void Awake() override;

 protected:
  void OnDestroyNotQuitting() override;

 private:
  engine::ui::Text* Label() const;
  std::string _key;
  engine::Ref<engine::ui::Text> _text;
  engine::Ref<engine::ui::Text> _richText;
};

}  // namespace game
