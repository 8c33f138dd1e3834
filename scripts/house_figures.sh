#!/usr/bin/env bash
# Figures per house, as a markdown table: storeys, rooms, spots, kids, elevator, and the bot's
# winning time (the level's recorded play time) playing it from its own level with seed 7.
#   scripts/house_figures.sh [BUILD_DIR]     (default build; needs app/peekaboo and tools/house)
# Environment: JOBS (houses played at once, default 3), SEED (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game=$build/app/peekaboo
compiler=$build/tools/house/peekaboo-house
jobs=${JOBS:-3}
seed=${SEED:-7}
for f in "$game" "$compiler"; do
  [ -x "$f" ] || { echo "house_figures: $f is not built (cmake --build $build)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {
  local n=$1 d="$work/data$1"
  mkdir -p "$d"
  echo "{\"LEVEL1\": $((n + 1))}" >"$d/prefs.json"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$d" --seed "$seed" \
    --autoplay 1 >"$work/play$n.log" 2>&1 || true
  "$compiler" --out "$work" "resources/Maps/src/Map$n.txt" >"$work/compile$n.log" 2>&1 || true
}
export -f play
export work game compiler seed
ls resources/Maps/src/Map*.txt | sed 's/.*Map\([0-9]*\)\.txt/\1/' | sort -n >"$work/houses"
xargs -P "$jobs" -I{} bash -c 'play {}' <"$work/houses"

python3 - "$work" <<'PY'
import json, os, re, sys

work = sys.argv[1]
houses = [int(l) for l in open(os.path.join(work, "houses")) if l.strip()]
print("| level | house | storeys | rooms | spots | kids | elevator | bot's winning time (seed %s) |"
      % os.environ.get("SEED", "7"))
print("|---:|---|---:|---:|---:|---:|---|---:|")
for n in houses:
    plan = open("resources/Maps/src/Map%d.txt" % n).read().splitlines()
    storeys = [int(m.group(1)) for l in plan for m in [re.match(r"\s*storey\s+(\d+)", l)] if m]
    inside, elevator = False, False
    for l in plan:
        word = l.split("#")[0].strip() if not inside else l
        if not inside and word == "plan":
            inside = True
        elif inside and l.strip() == "end":
            inside = False
        elif inside and "@" in l:
            elevator = True
    compiled = open(os.path.join(work, "compile%d.log" % n)).read()
    m = re.search(r"(\d+) spots, (\d+) kid markers", compiled)
    spots = m.group(1) if m else "?"
    markers = m.group(2) if m else "?"
    rooms = re.search(r"(\d+) rooms", compiled)
    log = open(os.path.join(work, "play%d.log" % n)).read()
    kids = re.search(r"map loaded Map%d \((\d+) kids" % n, log)
    won = "level %d won on Map%d" % (n + 1, n) in log
    try:
        with open(os.path.join(work, "data%d" % n, "prefs.json")) as f:
            timer = json.load(f).get("TIMER%d1" % n)
    except (OSError, ValueError):
        timer = None
    if won and timer is not None:
        t = int(round(timer))
        time = "%d:%02d" % (t // 60, t % 60)
    else:
        time = "not won"
    print("| %d | Map%d | %d | %s | %s | %s | %s | %s |" % (
        n + 1, n, max(storeys, default=0) + 1, rooms.group(1) if rooms else "", spots,
        kids.group(1) if kids else markers, "yes" if elevator else "no", time))
PY
