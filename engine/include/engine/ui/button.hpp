#pragma once
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui {

/// A click handler set in a scene file: {"target": {"ref": id}, "method": "SetActive", "arg": false}
/// shows or hides the target object; any other method name is offered to the target's components
/// as a named call (Component::OnAnimationEvent), the first that handles it wins.
struct ClickCall {
  Ref<GameObject> target;
  std::string method;
  bool arg = false;  ///< SetActive's argument
};

/// A clickable control. A click is a press and a release of the same pointer both on this
/// (interactable) button; sliding off and back on before the release still clicks.
///
/// onClick listeners run in the order added; a listener added with an owner is skipped once the
/// owner is destroyed; RemoveAll() drops every listener (to replace handlers).
class Button final : public Selectable {
 public:
  Event<> onClick;
  std::vector<ClickCall> onClickCalls;  ///< from the scene file; run after the onClick listeners

  /// Clicks from code (as a tap would), when interactable.
  void Click();
  int clickCount() const { return clickCount_; }  ///< clicks so far (diagnostics, tests)

  void PointerUpInternal(const Pointer& p, bool inside) override;
  static void Reflect(TypeBuilder<Button>& t);

 private:
  int clickCount_ = 0;
};

}  // namespace engine::ui

template <>
struct engine::FieldTraits<engine::ui::ClickCall> {
  static void Read(engine::ui::ClickCall& v, const ::engine::Json& j, ::engine::LoadContext& ctx);
  static void Clone(engine::ui::ClickCall& d, const engine::ui::ClickCall& s, const ::engine::CloneContext& ctx);
};
