#!/usr/bin/env bash
# Cold start: the game's first drawn frames (`hopshot --frames 2`, a window, a fresh data folder each run)
# against bench/empty_window (SDL2, a GL ES 3 window, one clear, one present), both under one virtual display.
#
#   bench/cold_start.sh [BUILD_DIR] [RUNS] [--warm]
#
# Runs alternate, so a busy machine slows both alike; prints the medians in milliseconds and their ratio.
# --warm keeps one data folder for every game run (made once beforehand): a second launch, its caches filled.
set -euo pipefail

build=${1:-build/release}
runs=${2:-9}
mode=${3:-}
game="$build/app/hopshot"
empty="$build/bench/empty_window"
for exe in "$game" "$empty"; do
  [[ -x "$exe" ]] || { echo "cold_start.sh: $exe is missing: build the targets hopshot and empty_window" >&2; exit 1; }
done

if [[ -z "${COLD_START_INNER:-}" ]]; then
  exec env COLD_START_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs" "$mode"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [[ "$mode" == "--warm" ]]; then
  "$game" --frames 2 --data-dir "$scratch/warm" >/dev/null 2>&1
fi

now_ms() { date +%s%N | awk '{ printf "%.3f", $1 / 1e6 }'; }
time_ms() {
  local start end
  start=$(now_ms)
  "$@" >/dev/null 2>&1
  end=$(now_ms)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One untimed run of each first, so neither pays for loading the libraries from disk.
"$empty" >/dev/null 2>&1
"$game" --frames 2 --data-dir "$scratch/prime" >/dev/null 2>&1

: >"$scratch/empty"
: >"$scratch/game"
for ((i = 0; i < runs; ++i)); do
  time_ms "$empty" >>"$scratch/empty"
  if [[ "$mode" == "--warm" ]]; then
    data="$scratch/warm"
  else
    data="$scratch/data$i"
  fi
  time_ms "$game" --frames 2 --data-dir "$data" >>"$scratch/game"
done

e=$(median <"$scratch/empty")
g=$(median <"$scratch/game")
echo "empty window: median $e ms of $runs runs ($(sort -g "$scratch/empty" | tr '\n' ' '))"
echo "hopshot --frames 2${mode:+ $mode}: median $g ms ($(sort -g "$scratch/game" | tr '\n' ' '))"
awk -v g="$g" -v e="$e" 'BEGIN { printf "ratio: %.2f\n", g / e }'
