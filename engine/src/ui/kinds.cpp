#include "kinds.hpp"

#include <unordered_map>

namespace engine::ui::internal {

namespace {
template <class... Ts>
std::uint8_t Compute(const Component* c, KindList<Ts...>) {
  return static_cast<std::uint8_t>((0u | ... | (dynamic_cast<const Ts*>(c) ? KindOf<Ts>::value : 0u)));
}
}  // namespace

std::uint8_t KindsOf(const Component* c) {
  // Keyed by the registered type: every component of one C++ type shares it. A small
  // direct-mapped table in front of the map keeps the walks cheap.
  const ComponentType* type = c->type();
  if (!type) return Compute(c, KindClasses{});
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
  if (it == cache.end()) it = cache.emplace(type, Compute(c, KindClasses{})).first;
  slot = {type, it->second};
  return it->second;
}

}  // namespace engine::ui::internal
