#!/usr/bin/env bash
# Builds and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, plus headless runs of the
# game itself (tests/app), then a short run of every fuzz target (scripts/fuzz.sh).
# Installs missing packages first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
jobs="$(nproc)"

run_suite() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir" -j "$jobs"
  # A virtual display, so the window tests open real windows; offscreen drawing needs none.
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

# g++ 12 destroys a lambda written inside a co_await expression twice (see engine/scene/routine.h).
if grep -rnE "co_await[^;]*\[[^]]*\][^;]*\{" --include='*.cpp' --include='*.h' "$root/engine" "$root/game" "$root/app" "$root/tests"; then
  echo "hopshot: a lambda inside a co_await expression (above); make it a named local first" >&2
  exit 1
fi

echo "== tests" >&2
run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer" >&2
# intercept_tls_get_addr=0: GCC 12's leak check at exit walks the dynamic thread-local blocks it saw handed out,
# and in some test binaries one of them comes back bogus: the check dies ("Tracer caught signal 11") after the
# test passed. Without the interception those blocks are not walked; nothing of ours lives there.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DHOPSHOT_SANITIZE=ON -DHOPSHOT_BENCH=OFF

# All targets at once, so this step takes about the time of one.
echo "== fuzz targets, 30 s each" >&2
bash "$root/scripts/fuzz.sh" 30

echo "== all tests passed" >&2
