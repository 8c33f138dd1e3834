#pragma once
// Fast lookups of UI components on objects: which UI base classes a component type derives from
// is worked out once per type, so walks over the UI need no dynamic_cast per component.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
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

/// Kind bits of each registered component type by its dense index, with kKnownKinds set once
/// worked out; the walks read it inline (a per-component call and hash here was a tenth of a
/// game run's time).
inline constexpr std::uint8_t kKnownKinds = 0x80;
extern std::vector<std::uint8_t> g_kindsByTypeIndex;
std::uint8_t KindsOfSlow(const Component* c);  ///< works it out and fills the table

/// Bits of the kind classes the component derives from.
inline std::uint8_t KindsOf(const Component* c) {
  if (const ComponentType* t = c->type(); t && t->index >= 0) {
    const auto i = static_cast<std::size_t>(t->index);
    if (i < g_kindsByTypeIndex.size() && (g_kindsByTypeIndex[i] & kKnownKinds))
      return static_cast<std::uint8_t>(g_kindsByTypeIndex[i] & ~kKnownKinds);
  }
  return KindsOfSlow(c);
}

/// The layout pass whose rects are being drawn on this thread (0: none). Pass numbers are unique
/// across engines, so a rect stamped with it was laid out by the UI being drawn.
extern thread_local std::uint64_t g_drawingPass;
inline bool InDrawingPass(std::uint64_t pass) {
  return pass != 0 && pass == g_drawingPass;
}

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
