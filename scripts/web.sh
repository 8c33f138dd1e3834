#!/usr/bin/env bash
# Builds the browser version with Debian's emscripten into BUILD/web (index.html and its files).
# Bullet comes from Debian's source package, unpacked once into BUILD/bullet (scripts/setup.sh adds
# the source entries apt needs). Usage: scripts/web.sh [build-dir]   (default build-web)
# Serve the result with any static file server, e.g.: python3 -m http.server -d build-web/web 8000
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emscripten's own tools need Debian's node modules
command -v emcmake >/dev/null || { echo "web: emscripten is missing; run scripts/setup.sh" >&2; exit 1; }
mkdir -p "$BUILD/bullet"
if [ -z "$(ls -d "$BUILD"/bullet/bullet-*/src 2>/dev/null | head -n1)" ]; then
  echo "web: fetching Debian's Bullet source package into $BUILD/bullet"
  if ! (cd "$BUILD/bullet" && apt-get source -qq bullet >/dev/null 2>&1); then
    # The source entries may be newer than apt's lists (scripts/setup.sh writes them).
    [ "$(id -u)" -eq 0 ] && apt-get update -qq
    (cd "$BUILD/bullet" && apt-get source -qq bullet >/dev/null) ||
      { echo "web: apt-get source bullet failed; run scripts/setup.sh (it adds the source entries)" >&2; exit 1; }
  fi
fi
BULLET_SRC=$(cd "$(ls -d "$BUILD"/bullet/bullet-*/ | head -n1)" && pwd)
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEEKABOO_WERROR=ON \
  -DPEEKABOO_BULLET_SOURCE="$BULLET_SRC" >/dev/null 2>&1 ||
  { echo "web: configuring failed; the log is $BUILD/CMakeFiles/CMakeOutput.log" >&2; exit 1; }
cmake --build "$BUILD" --target peekaboo_web -j "${JOBS:-$(nproc)}"
echo "web: built $BUILD/web ($(cd "$BUILD/web" && cat index.html index.js index.wasm index.data | gzip -9 | wc -c) bytes gzipped)"
