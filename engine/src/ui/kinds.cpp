#include "kinds.hpp"

namespace engine::ui::internal {

namespace {
template <class... Ts>
std::uint8_t Compute(const Component* c, KindList<Ts...>) {
  return static_cast<std::uint8_t>((0u | ... | (dynamic_cast<const Ts*>(c) ? KindOf<Ts>::value : 0u)));
}
}  // namespace

std::vector<std::uint8_t> g_kindsByTypeIndex;

std::uint8_t KindsOfSlow(const Component* c) {
  // Worked out once per registered type from a live component of it; unregistered types (made
  // in code only) are tested every time.
  const std::uint8_t kinds = Compute(c, KindClasses{});
  const ComponentType* type = c->type();
  if (!type || type->index < 0) return kinds;
  const auto i = static_cast<std::size_t>(type->index);
  if (i >= g_kindsByTypeIndex.size()) g_kindsByTypeIndex.resize(i + 1, 0);
  g_kindsByTypeIndex[i] = static_cast<std::uint8_t>(kinds | kKnownKinds);
  return kinds;
}

}  // namespace engine::ui::internal
