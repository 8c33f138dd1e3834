// The save store: loading and writing stay linear in the number of keys and in nesting.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/prefs.hpp"

namespace {

// Times engine::PrefStore on generated JSON: flat objects with many keys for loading and saving
// separately, and nested arrays for a load followed by a save. ManyKeys(2) yields KEY01 with value
// 0 and KEY11 with value 1, so keys stay distinct.
std::string ManyKeys(int n) {
  std::string t = "{";
  for (int i = 0; i < n; ++i) t += (i ? ",\n  \"KEY" : "\n  \"KEY") + std::to_string(i) + "1\": " + std::to_string(i);
  return t + "\n}\n";
}

void BM_PrefsLoadKeys(benchmark::State& state) {
  const std::string text = ManyKeys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new store per iteration keeps keys from an earlier load out of the measurement.
    engine::PrefStore s;
    benchmark::DoNotOptimize(s.LoadText(text));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrefsLoadKeys)->RangeMultiplier(4)->Range(1 << 8, 1 << 17)->Complexity(benchmark::oN);

void BM_PrefsSaveKeys(benchmark::State& state) {
  engine::PrefStore s;
  // Filled before the timed loop, so parsing does not count towards the save time.
  s.LoadText(ManyKeys(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(s.SaveText());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrefsSaveKeys)->RangeMultiplier(4)->Range(1 << 8, 1 << 17)->Complexity(benchmark::oN);

void BM_PrefsLoadNested(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  // Depth 2 gives {"DEEP1": [[]]}.
  const std::string text = "{\"DEEP1\": " + std::string(static_cast<size_t>(depth), '[') +
                           std::string(static_cast<size_t>(depth), ']') + "}";
  for (auto _ : state) {
    engine::PrefStore s;
    benchmark::DoNotOptimize(s.LoadText(text));
    benchmark::DoNotOptimize(s.SaveText());
  }
}
// With the enclosing object, 63 arrays make 64 levels.
BENCHMARK(BM_PrefsLoadNested)->Arg(8)->Arg(63);

}  // namespace

#include "bench_main.hpp"
