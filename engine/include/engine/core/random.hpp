#pragma once
#include <cstdint>
#include <random>

namespace engine {

/// Seeded random source. Integers are max-exclusive, floats max-inclusive.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void Seed(std::uint64_t seed) { gen_.seed(seed); }
  int Range(int minInclusive, int maxExclusive);        ///< min when the range is empty
  float Range(float minInclusive, float maxInclusive);  ///< uniform in [min, max]
  float Value() { return Range(0.0f, 1.0f); }           ///< uniform in [0, 1]

  /// The current engine's source (Engine::Current()); calling it with no engine is a programmer error.
  static Random& Global();
  static int RangeInt(int a, int b) { return Global().Range(a, b); }
  static float RangeFloat(float a, float b) { return Global().Range(a, b); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
