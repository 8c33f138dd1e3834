#!/bin/bash
# CPU cost of the headless demo: `--autoplay 3 --seed 7`, run several times, user CPU per run and the
# median. The machines we measure on are shared virtual machines where single runs vary by tens of
# percent, so compare two builds by running this for each in turn, more than once, or by instructions.
#
#   bench/autoplay_cpu.sh BIN [--runs N] [--old-houses] [--instructions]
#
# --old-houses   play the three small houses levels 1-3 had when the engine's speed targets were set
#                (taken from the repository's history into a copy of resources/), so today's engine
#                can be set beside a build of that day on the same work.
# --instructions also count the instructions of one run under callgrind (needs valgrind): the same
#                from run to run, so it shows a change of a few percent that timing noise hides.
set -euo pipefail

usage() { echo "usage: $0 BIN [--runs N] [--old-houses] [--instructions]" >&2; exit 2; }
[ $# -ge 1 ] || usage
bin=$1; shift
runs=5 old=0 instructions=0
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --old-houses) old=1; shift ;;
    --instructions) instructions=1; shift ;;
    *) usage ;;
  esac
done
[ -x "$bin" ] || { echo "$0: $bin: not an executable" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--headless --autoplay 3 --seed 7)

if [ $old = 1 ]; then
  # The last commit before the houses were furnished: Map0-2 were the compiled bare houses.
  rev=0712ade
  git -C "$root" cat-file -e "$rev" 2>/dev/null ||
    { echo "$0: --old-houses needs the repository's history (commit $rev)" >&2; exit 2; }
  cp -r "$root/resources" "$work/resources"
  for m in 0 1 2; do git -C "$root" show "$rev:resources/Maps/Map$m.json" > "$work/resources/Maps/Map$m.json"; done
  args+=(--resources "$work/resources")
fi

times=()
for ((i = 0; i < runs; ++i)); do
  rm -rf "$work/data" && mkdir "$work/data"
  /usr/bin/time -f %U -o "$work/time" "$bin" "${args[@]}" --data-dir "$work/data" > "$work/log" 2> "$work/err" ||
    { echo "$0: run $((i + 1)) failed:" >&2; tail -5 "$work/err" >&2; exit 1; }
  times+=("$(cat "$work/time")")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
echo "user CPU (s): $(echo $sorted)  median $median"
grep -E 'level [0-9]+ won' "$work/log" | tail -1 | sed 's/^/last: /'

if [ $instructions = 1 ]; then
  command -v valgrind > /dev/null || { echo "$0: --instructions needs valgrind" >&2; exit 2; }
  rm -rf "$work/data" && mkdir "$work/data"
  valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$bin" "${args[@]}" --data-dir "$work/data" \
    > /dev/null 2> "$work/err"
  echo "instructions: $(awk '/^summary:/ {print $2}' "$work/cg")"
fi
