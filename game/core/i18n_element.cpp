/*
 * Uses a label's starting text as a translation key and shows that key's text in its place. Awake
 * saves the key before UpdateText overwrites the label, then registers with the text manager,
 * which calls UpdateText again when the language changes. Destruction removes the registration.
 */
#include "game/core/i18n_element.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/i18n_manager.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

namespace {
I18nManager* Texts() {
  return FromHub(&BXManager::i18nManager);
}
}  // namespace

// Null until Awake has found a label, which makes an earlier UpdateText do nothing.
engine::ui::Text* I18nElement::Label() const {
  return usingRichText ? _richText.get() : _text.get();
}

void I18nElement::Awake() {
  // The one text component stands for both kinds of label: a rich-text one or a plain one.
  engine::ui::Text* label = gameObject()->GetComponent<engine::ui::Text>();
  if (!label) {
    engine::Log::Error("Text component not found for translation");
    return;
  }
  usingRichText = label->richText;
  (usingRichText ? _richText : _text) = label;
  _key = label->text;
  UpdateText();
  if (I18nManager* texts = Texts()) texts->AddElement(this);
}

void I18nElement::UpdateText() {
  engine::ui::Text* label = Label();
  if (!label) return;
  I18nManager* texts = Texts();
  label->text = texts ? texts->GetString(_key) : _key;
}

void I18nElement::OnDestroyNotQuitting() {
  if (I18nManager* texts = Texts()) texts->DelElement(this);
}

}  // namespace game
