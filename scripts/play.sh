#!/usr/bin/env bash
# Builds what is out of date and starts Hopshot. Arguments go to the game,
# e.g. scripts/play.sh --headless --frames 600 --autoplay
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
build="$root/build/release"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOPSHOT_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target hopshot -j "$(nproc)" >&2
exec "$build/app/hopshot" "$@"
