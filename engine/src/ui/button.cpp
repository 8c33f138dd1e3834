/*
 * Turns a completed press into a click, which runs the code listeners in onClick first and then
 * the calls stored as data in onClickCalls. Those calls are read and cloned through the field
 * traits here, and each names a target object and a method for its components to handle.
 */
#include "engine/ui/button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"

void engine::FieldTraits<engine::ui::ClickCall>::Clone(engine::ui::ClickCall& d, const engine::ui::ClickCall& s,
                                                       const ::engine::CloneContext& ctx) {
  FieldTraits<Ref<GameObject>>::Clone(d.target, s.target, ctx);
  d.method = s.method;
  d.arg = s.arg;
}

void engine::FieldTraits<engine::ui::ClickCall>::Read(engine::ui::ClickCall& v, const ::engine::Json& j,
                                                      ::engine::LoadContext& ctx) {
  if (!j.is_object()) throw LoadError("expected {\"target\": {\"ref\": id}, \"method\": name}");
  if (!j.contains("method") || !j["method"].is_string()) throw LoadError("a click call needs a \"method\" name");
  v.method = j["method"].get<std::string>();
  if (!j.contains("target")) throw LoadError("a click call needs a \"target\"");
  FieldTraits<Ref<GameObject>>::Read(v.target, j["target"], ctx);
  // Without an "arg" the value already in v stays.
  if (j.contains("arg")) FieldTraits<bool>::Read(v.arg, j["arg"], ctx);
}

namespace engine::ui {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Base<Selectable>().Field("onClickCalls", &Button::onClickCalls);
}

void Button::Click() {
  if (!IsInteractable()) return;
  ++clickCount_;
  // A listener may destroy this button; the reference then turns false, and onClickCalls is not
  // touched any more.
  Ref<Button> self(this);
  onClick.Invoke();
  if (!self) return;
  const auto calls = onClickCalls;  // a call may change the list or destroy this button
  for (const ClickCall& call : calls) {
    GameObject* target = call.target.get();
    if (!target) continue;
    if (call.method == "SetActive") {
      target->SetActive(call.arg);
      continue;
    }
    bool handled = false;
    // The method name is offered to the components in order until one accepts it; later ones do
    // not see it.
    for (auto& c : target->components())
      if (!c->destroyed() && c->OnAnimationEvent(call.method)) {
        handled = true;
        break;
      }
    if (!handled)
      Log::Warning("[UI] button '" + name() + "': nothing on '" + target->name + "' handles " + call.method);
  }
}

void Button::PointerUpInternal(const Pointer& p, bool inside) {
  // Taken before the base handler runs, so whatever that does to pressPointer_ cannot lose the
  // click.
  const bool wasPressed = p.id == pressPointer_;
  Selectable::PointerUpInternal(p, inside);
  if (wasPressed && inside) Click();
}

}  // namespace engine::ui
