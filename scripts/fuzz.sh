#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given time, all at once.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 30 s, every target)
# Fails when a target finds a crash, a hang (10 s on one input) or a run past
# 2 GB of memory; the input is kept under build/fuzz/artifacts/<target>/ and
# belongs in fuzz/regressions/<target>/ once fixed. New inputs the fuzzers find
# collect in build/fuzz/corpus/<target>/ and are reused by the next run.
# Needs clang-14 and libclang-rt-14-dev (scripts/deps.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 64
fi
shift $(($# > 0 ? 1 : 0))
build="$root/build/fuzz"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The test suites' sanitizer settings would make a finding abort before libFuzzer saves the input.
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t" "$build/logs"
  flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$build/artifacts/$t/")
  # Words of the input's language: fuzz/content.dict for every content_* target, fuzz/<target>.dict otherwise.
  [ -f "$root/fuzz/${t%%_*}.dict" ] && flags+=(-dict="$root/fuzz/${t%%_*}.dict")
  seeds=("$root/fuzz/corpus/$t")
  [ -d "$root/fuzz/regressions/$t" ] && seeds+=("$root/fuzz/regressions/$t")
  # The target's scratch files, cleared here: libFuzzer exits without cleaning up after them.
  rm -rf "$build/tmp/$t" && mkdir -p "$build/tmp/$t"
  # The first corpus folder takes what the run finds; the shipped seeds and regressions are only read.
  TMPDIR="$build/tmp/$t" "$build/fuzz_$t" "${flags[@]}" "$build/corpus/$t" "${seeds[@]}" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || true)"
    echo "fuzz: $t: no fault in ${seconds} s (${runs:-?} inputs)" >&2
  else
    failed=1
    echo "fuzz: $t: FAULT found; input kept in build/fuzz/artifacts/$t/, log build/fuzz/logs/$t.log:" >&2
    grep -E "ERROR: |SUMMARY: |runtime error|Test unit written" "$build/logs/$t.log" | head -5 >&2 || true
  fi
done
if ((failed)); then
  echo "fuzz: fix the fault, then add its input to fuzz/regressions/<target>/" >&2
  exit 1
fi
