#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, address and undefined-behaviour
# sanitizers) into build-fuzz/ and runs each for the given seconds over its corpus: the seeds in
# fuzz/corpus/<name>/ (name: the target without "_fuzz", or with it) and what earlier runs found in
# build-fuzz/corpus/<name>/. A crash stops that target, leaves its input in build-fuzz/crashes/
# and makes the script fail once all targets have run. Each target's executions are reported.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="$here/build-fuzz"

if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing: run scripts/setup.sh, which installs clang and libclang-rt-14-dev" >&2
  exit 1
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKWENTRA_FUZZ=ON \
  -DKWENTRA_BUILD_TESTS=OFF -DKWENTRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "$jobs"

# Leaks of an input are faults. For runs of an hour or more, ASAN_OPTIONS=...:malloc_context_size=2
# keeps the targets fast (the sanitizer's store of allocation stacks slows every allocation as it
# grows), at the price of shorter allocation stacks in a report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-*.warning=false}"
# The targets write scratch files on every input: in memory when the machine offers it, in a
# folder of this run that goes with it (a target that stops does not clean up after itself).
base="${TMPDIR:-/tmp}"
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
scratch="$(mktemp -d "$base/kwentra-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"

failed=()
mkdir -p "$build/crashes"
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name="$(basename "$target" _fuzz)"
  found="$build/corpus/$name"
  mkdir -p "$found"
  seeds=()
  for dir in "$here/fuzz/corpus/$name" "$here/fuzz/corpus/${name}_fuzz"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  log="$build/$name.log"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$name-" "$found" "${seeds[@]}" >"$log" 2>&1; then
    result="ok"
  else
    result="FAILED (see $log)"
    failed+=("$name")
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  printf '%-24s %12s executions  %s\n' "$name" "${runs:-?}" "$result"
done

if ((${#failed[@]})); then
  echo "Fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
