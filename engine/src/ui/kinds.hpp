#pragma once
// Fast lookups of UI components on objects: which UI base classes a component type derives from
// is worked out once per type, so walks over the UI need no dynamic_cast per component.
#include <cstdint>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui::internal {

enum Kind : std::uint8_t {
  kRect = 1,
  kCanvas = 2,
  kGroup = 4,
  kGraphic = 8,
  kSelectable = 16,
  kLayout = 32,
};

std::uint8_t KindsOf(const Component* c);

template <class T>
struct KindOf;
template <>
struct KindOf<RectTransform> {
  static constexpr std::uint8_t value = kRect;
};
template <>
struct KindOf<Canvas> {
  static constexpr std::uint8_t value = kCanvas;
};
template <>
struct KindOf<CanvasGroup> {
  static constexpr std::uint8_t value = kGroup;
};
template <>
struct KindOf<Graphic> {
  static constexpr std::uint8_t value = kGraphic;
};
template <>
struct KindOf<Selectable> {
  static constexpr std::uint8_t value = kSelectable;
};
template <>
struct KindOf<LayoutGroup> {
  static constexpr std::uint8_t value = kLayout;
};

/// `c` as a T when it is one (T: one of the kind classes above), else nullptr.
template <class T>
T* As(Component* c) {
  return c && (KindsOf(c) & KindOf<T>::value) ? static_cast<T*>(c) : nullptr;
}

/// The first live component of kind T on `go`, or nullptr.
template <class T>
T* Find(const GameObject* go) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (!c->destroyed())
      if (T* t = As<T>(c.get())) return t;
  return nullptr;
}

}  // namespace engine::ui::internal
