#!/usr/bin/env bash
# A contact sheet of every house: one headless screenshot each, taken from the house's own level
# (a fresh save starting there) as the seeker's hands come down after the countdown, composed into
# pictures/houses.png, six across, each labelled with its level number.
#   scripts/contact_sheet.sh [BUILD_DIR]     (default build; needs app/peekaboo and tools/contact_sheet)
# Environment: JOBS (screenshots taken at once, default 3), SEED (default 7), OUT (default pictures/houses.png).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game=$build/app/peekaboo
sheet=$build/tools/contact_sheet/contact-sheet
jobs=${JOBS:-3}
seed=${SEED:-7}
out=${OUT:-pictures/houses.png}
for f in "$game" "$sheet"; do
  [ -x "$f" ] || { echo "contact_sheet: $f is not built (cmake --build $build)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

houses=()
for plan in resources/Maps/src/Map*.txt; do
  n=${plan##*/Map}
  houses+=("${n%.txt}")
done
IFS=$'\n' houses=($(sort -n <<<"${houses[*]}"))
unset IFS

shoot() {
  local n=$1 d="$work/data$1"
  mkdir -p "$d"
  echo "{\"LEVEL1\": $((n + 1))}" >"$d/prefs.json"
  # The countdown's 3 s keep the eyes covered; at 3.4 s of play the hands are down, the seeker barely moved.
  if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$d" --seed "$seed" \
    --autoplay-seconds 3.4 --render-scale 0.35 --screenshot "$work/Map$n.png" >"$work/Map$n.log" 2>&1; then
    echo "contact_sheet: the screenshot of Map$n failed:" >&2
    tail -5 "$work/Map$n.log" >&2
    return 1
  fi
  grep -q "map loaded Map$n " "$work/Map$n.log" || { echo "contact_sheet: level $((n + 1)) did not load Map$n" >&2; return 1; }
  echo "Map$n (level $((n + 1)))"
}
export -f shoot
export work game seed
printf '%s\n' "${houses[@]}" | xargs -P "$jobs" -I{} bash -c 'shoot {}'

args=()
for n in "${houses[@]}"; do args+=("$work/Map$n.png:Level $((n + 1))"); done
mkdir -p "$(dirname "$out")"
"$sheet" "$out" 6 200 "${args[@]}"
