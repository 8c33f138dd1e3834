/*
 * Draws integers and floats from a generator held by each Random, with a shared source that
 * belongs to the current engine.
 */
#include "engine/core/random.hpp"

#include "engine/core/check.hpp"
#include "engine/core/engine.hpp"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the minus one: Range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(gen_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // 24 random bits mapped onto [0, 1] inclusive at both ends.
  std::uint64_t bits = gen_() >> 40;
  // A float holds 24-bit integers exactly, so the largest draw, 16777215, divides to exactly 1.
  float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

Random& Random::Global() {
  Engine* e = Engine::Current();
  ENGINE_ASSERT(e,
                "no engine: Random::Global() is an engine's seeded source; create an engine::Engine first, or "
                "make a Random of your own");
  return e->random();
}

}  // namespace engine
