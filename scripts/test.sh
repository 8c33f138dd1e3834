#!/usr/bin/env bash
# Checks that every tracked C++ file is clang-formatted, builds everything with warnings as errors
# under AddressSanitizer + UndefinedBehaviorSanitizer, and the browser build, and runs every test
# (the browser build's in headless Chromium).
# Usage: scripts/test.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh
BUILD=${1:-build-ci}
# The browser build first: ctest plays it in headless Chromium (the web_autoplay test).
bash scripts/web.sh "$BUILD-web"
# -O1 -g1 (line tables only): what the sanitizers recommend, a third less compile time than -O2 and
# half the disk of full debug information, with file:line still in every report. Batched (unity)
# compiles halve the time again; a name that collides in a batch fails here first (see CMakeLists.txt).
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEEKABOO_WERROR=ON -DPEEKABOO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON -DPEEKABOO_WEB_DIR="$PWD/$BUILD-web/web"
cmake --build "$BUILD" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
# Mesa's software GL draws on the test's own thread: LeakSanitizer's exit-time scan sometimes
# crashed stopping llvmpipe's worker threads.
export LP_NUM_THREADS=0
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600
