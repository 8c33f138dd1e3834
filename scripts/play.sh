#!/usr/bin/env bash
# Builds the game if needed and plays it: a window where a display exists, otherwise the headless
# autoplay demo. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=build
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" -j "$(nproc)" --target peekaboo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD/app/peekaboo" "$@"
else
  echo "play: no display found, running the headless demo"
  exec "$BUILD/app/peekaboo" --headless --demo "$@"
fi
