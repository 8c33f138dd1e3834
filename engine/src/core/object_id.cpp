// Instance ids: one process-wide counter, so ids stay unique across engines and scenes.
#include <atomic>

#include "engine/core/handle.hpp"

namespace engine {

std::uint64_t Object::NextInstanceIdInternal() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
