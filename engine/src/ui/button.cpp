#include "engine/ui/button.hpp"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Button, "Button");

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Base<Selectable>();
}

void Button::Click() {
  if (!IsInteractable()) return;
  ++clickCount_;
  onClick.Invoke();
}

void Button::PointerUpInternal(const Pointer& p, bool inside) {
  const bool wasPressed = p.id == pressPointer_;
  Selectable::PointerUpInternal(p, inside);
  if (wasPressed && inside) Click();
}

}  // namespace engine::ui
