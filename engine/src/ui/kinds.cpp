#include "kinds.hpp"

#include <unordered_map>

namespace engine::ui::internal {

namespace {
std::uint8_t Compute(const Component* c) {
  std::uint8_t k = 0;
  if (dynamic_cast<const RectTransform*>(c)) k |= kRect;
  if (dynamic_cast<const Canvas*>(c)) k |= kCanvas;
  if (dynamic_cast<const CanvasGroup*>(c)) k |= kGroup;
  if (dynamic_cast<const Graphic*>(c)) k |= kGraphic;
  if (dynamic_cast<const Selectable*>(c)) k |= kSelectable;
  if (dynamic_cast<const LayoutGroup*>(c)) k |= kLayout;
  return k;
}
}  // namespace

std::uint8_t KindsOf(const Component* c) {
  // Keyed by the registered type: every component of one C++ type shares it. A small
  // direct-mapped table in front of the map keeps the walks cheap.
  const ComponentType* type = c->type();
  if (!type) return Compute(c);
  struct Slot {
    const ComponentType* type = nullptr;
    std::uint8_t kinds = 0;
  };
  static Slot table[256];
  const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * 0x9E3779B97F4A7C15ull;
  Slot& slot = table[h >> 56];
  if (slot.type == type) return slot.kinds;
  static std::unordered_map<const ComponentType*, std::uint8_t> cache;
  auto it = cache.find(type);
  if (it == cache.end()) it = cache.emplace(type, Compute(c)).first;
  slot = {type, it->second};
  return it->second;
}

}  // namespace engine::ui::internal
