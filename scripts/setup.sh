#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the game and the content tools need, the
# browser build's tools (emscripten, Chromium, Bullet's source package) and the browser test's npm
# package. Idempotent and non-interactive. Run as root, or it prints the commands to run.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libepoxy-dev libegl-dev libgl1-mesa-dri libegl-mesa0 mesa-utils
  libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format xvfb xauth
  clang libclang-rt-14-dev
  sox libsox-fmt-all espeak-ng python3
  # the browser build and its test
  emscripten dpkg-dev xz-utils chromium nodejs npm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some Node.js builds instead of its own package.
if [[ " ${missing[*]} " == *" npm "* ]] && command -v npm >/dev/null; then
  missing=("${missing[@]/npm/}")
fi
if [[ " ${missing[*]} " == *" nodejs "* ]] && command -v node >/dev/null; then
  missing=("${missing[@]/nodejs/}")
fi
read -r -a missing <<<"${missing[*]:-}"

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: missing packages; run as root:"
    echo "  sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
else
  export DEBIAN_FRONTEND=noninteractive
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq
    apt-get install -y --no-install-recommends "${missing[@]}"
    echo "setup: installed ${missing[*]}"
  fi
  # Bullet's source package (the browser build compiles it) comes from the archive this machine
  # already uses: source entries are derived from its apt sources.
  if [ -n "$(python3 scripts/deb_src.py)" ]; then
    apt-get update -qq
  fi
fi

# The browser test drives Debian's Chromium through playwright-core (no browser download).
if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "setup: all packages present"
