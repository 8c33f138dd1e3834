#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (ASan + UBSan) and runs each for a bounded time.
# Fails on a crash, a leak, a timeout or a broken property; the input that did it is kept in
# BUILD/artifacts/ (rerun it with: BUILD/tests/fuzz/fuzz_NAME BUILD/artifacts/crash-...).
#
# Usage: scripts/fuzz.sh [seconds-per-harness] [build-dir]     (default 50 s each, build-fuzz)
# The long form: scripts/fuzz.sh 3600   (an hour each; the corpus grows in BUILD/corpus/NAME)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-50}
BUILD=${2:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DPEEKABOO_FUZZ=ON -DPEEKABOO_TESTS=OFF -DPEEKABOO_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzz_prefs fuzz_save fuzz_scene fuzz_house

# Seeds: the shipped files each harness reads.
declare -A SEEDS=(
  [prefs]="tests/fuzz/corpus/save"
  [save]="tests/fuzz/corpus/save"
  [scene]="resources/Scenes resources/Templates resources/Maps resources/Kids resources/Skins"
  [house]="resources/Maps/src"
)
mkdir -p "$BUILD/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for h in prefs save scene house; do
  corpus="$BUILD/corpus/$h"
  mkdir -p "$corpus"
  seeds=()
  for d in ${SEEDS[$h]}; do [ -d "$d" ] && seeds+=("$d"); done
  log="$BUILD/fuzz-$h.log"
  echo "fuzz: $h for ${SECONDS_EACH}s (log $log)"
  if "$BUILD/tests/fuzz/fuzz_$h" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=2048 \
      -max_len=262144 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$h-" \
      "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $h ok, $runs executions"
  else
    echo "fuzz: $h FAILED; input kept in $BUILD/artifacts/ ($h-*); last lines:"
    tail -40 "$log"
    failed=1
  fi
done
exit $failed
