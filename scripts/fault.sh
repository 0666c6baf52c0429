#!/usr/bin/env bash
# The fault suite on its own: kill -9 trials (release build) and monkey input (release and sanitized builds).
# scripts/test.sh runs it at its everyday size; `scripts/fault.sh --long` runs ten times as many trials, or
# `scripts/fault.sh --scale N` N times as many. Run scripts/test.sh once first so both builds exist.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scale=1
case "${1:-}" in
  --long) scale=10 ;;
  --scale) scale="${2:?--scale needs a number}" ;;
  "") ;;
  *) echo "usage: scripts/fault.sh [--long | --scale N]" >&2; exit 2 ;;
esac
export HOPSHOT_FAULT_SCALE="$scale"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0  # as scripts/test.sh, which says why
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for dir in build/test build/asan; do
  cmake --build "$root/$dir" -j "$(nproc)"
  ctest --test-dir "$root/$dir" -j "$(nproc)" -L fault --output-on-failure --timeout $((300 * scale))
done
