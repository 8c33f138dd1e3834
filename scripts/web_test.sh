#!/usr/bin/env bash
# The browser build played in headless Chromium by the autoplay bot (tests/web/autoplay.mjs).
# Usage: scripts/web_test.sh WEB_DIR SCREENSHOT.png
# Exits 77 (reported as skipped by ctest) when the build or the browser's tools are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
WEB=${1:-}
SHOT=${2:-web-autoplay.png}
skip() {
  echo "web test skipped: $1"
  exit 77
}
[ -n "$WEB" ] && [ -f "$WEB/index.html" ] || skip "no browser build (scripts/web.sh builds one; scripts/test.sh passes it)"
command -v node >/dev/null || skip "no node (scripts/setup.sh)"
[ -n "${PEEKABOO_CHROMIUM:-}" ] || command -v chromium >/dev/null || skip "no chromium (scripts/setup.sh)"
[ -d tests/web/node_modules/playwright-core ] || skip "no playwright-core in tests/web (scripts/setup.sh)"
exec node tests/web/autoplay.mjs "$WEB" "$SHOT" "${PEEKABOO_WEB_TIMEOUT:-900}"
