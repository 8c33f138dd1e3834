#pragma once
// Fast lookups of UI components on objects: which UI base classes a component type derives from
// is worked out once per type, so walks over the UI need no dynamic_cast per component.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui::internal {

template <class... Ts>
struct KindList {};

/// The UI base classes walks look for; a class's kind bit is its place in this list.
using KindClasses = KindList<RectTransform, Canvas, CanvasGroup, Graphic, Selectable, LayoutGroup, RectMask>;

template <class T, class... Ts>
constexpr std::uint8_t KindBit(KindList<Ts...>) {
  constexpr bool match[] = {std::is_same_v<T, Ts>...};
  for (std::size_t i = 0; i < sizeof...(Ts); ++i)
    if (match[i]) return static_cast<std::uint8_t>(1u << i);
  return 0;
}

template <class T>
struct KindOf {
  static constexpr std::uint8_t value = KindBit<T>(KindClasses{});
  static_assert(value != 0, "not one of the UI kind classes");
};

/// Bits of the kind classes the component derives from.
std::uint8_t KindsOf(const Component* c);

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
