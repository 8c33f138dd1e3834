#pragma once
#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui {

/// A clickable control. A click is a press and a release of the same pointer both on this
/// (interactable) button; sliding off and back on before the release still clicks.
///
/// onClick listeners run in the order added; a listener added with an owner is skipped once the
/// owner is destroyed; RemoveAll() drops every listener (to replace handlers).
class Button final : public Selectable {
 public:
  Event<> onClick;

  /// Clicks from code (as a tap would), when interactable.
  void Click();
  int clickCount() const { return clickCount_; }  ///< clicks so far (diagnostics, tests)

  void PointerUpInternal(const Pointer& p, bool inside) override;
  static void Reflect(TypeBuilder<Button>& t);

 private:
  int clickCount_ = 0;
};

}  // namespace engine::ui
