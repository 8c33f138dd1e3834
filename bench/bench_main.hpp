#pragma once
// Main of every benchmark program (include it once, last): registers every engine and game type,
// then runs the benchmarks.
#include <benchmark/benchmark.h>

#include "game/register_types.hpp"

int main(int argc, char** argv) {
  game::RegisterTypes();
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
