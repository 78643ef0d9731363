#!/usr/bin/env bash
# Compares two builds over the corpus of compare/: every metered file layout on both clocks for
# meters of many kinds, files and pastes in the forms of every locale, climate years with gaps,
# table texts of every table, a large register, the demo calculated and reported, and every window
# of the window list on screen and on paper. Each input carries what it holds, and the outcome of
# the new build is checked against it: the report lists first every truth break (a value stored
# otherwise, a day stored the input does not hold, a day it holds neither stored nor named, a file
# refused that holds nothing wrong, a row read back otherwise than it was, a file OLD stored right
# and NEW refuses, …), grouped, each naming its input; then every difference between the builds,
# and the time of each step old beside new.
#
# Usage: scripts/compare-builds.sh OLD NEW [--families a,b,...] [--seed N] [--jobs N]
#        scripts/compare-builds.sh --check NEW [--families a,b,...] [--seed N] [--jobs N]
#   OLD, NEW  a commit (anything git names one by), or a build folder configured from a tree that
#             holds compare/ (its kwentra_compare target is built when needed)
#   --check   run only NEW and list its truth breaks
#   --families  only these families: metered, locale, climate, tables, register, demo, windows, holds
#
# A commit is checked out (git archive) under build-compare/src/<commit> and built in
# build-compare/build/<commit>, both kept for the next run; the driver compiled into both builds is
# this checkout's compare/, so that the two runs differ only by the program. The corpus is written
# by NEW's driver. The runs lie in a folder of their own (in /dev/shm when the machine has it),
# named at the end, beside the report. Not run by CI.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -lt 2 ]; then
  sed -n '2,23p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 2
fi
check_only=0
if [ "$1" = "--check" ]; then
  check_only=1
  old=""
  new="$2"
else
  old="$1"
  new="$2"
fi
shift 2
families=""
seed=1
jobs="$(nproc 2>/dev/null || echo 2)"
while [ $# -gt 0 ]; do
  case "$1" in
    --families) families="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

work="$here/build-compare"
mkdir -p "$work/src" "$work/build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# Prints the folder of the driver's build for a commit or a build folder, building what is needed.
driver_build() {
  local arg="$1"
  if [ -d "$arg" ] && [ -f "$arg/CMakeCache.txt" ]; then
    local dir
    dir="$(cd "$arg" && pwd)"
    cmake --build "$dir" --target kwentra_compare -j "$jobs" >&2
    echo "$dir"
    return
  fi
  local commit
  commit="$(git -C "$here" rev-parse --verify "$arg^{commit}")"
  local src="$work/src/$commit" build="$work/build/$commit"
  if [ ! -f "$src/CMakeLists.txt" ]; then
    rm -rf "$src"
    mkdir -p "$src"
    git -C "$here" archive "$commit" | tar -x -C "$src"
  fi
  # This checkout's driver, in both builds alike.
  rm -rf "$src/compare"
  cp -r "$here/compare" "$src/compare"
  # The tests' support, where the build's tests bring it (an older tree's top file may not name the
  # driver's folder yet).
  if ! grep -q 'add_subdirectory(compare)' "$src/CMakeLists.txt"; then
    printf '\nif(KWENTRA_BUILD_TESTS)\n  add_subdirectory(compare)\nendif()\n' >>"$src/CMakeLists.txt"
  fi
  # The fixtures of the Access reader lie beside the project; the driver does not need them.
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKWENTRA_WERROR=ON -DKWENTRA_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
  echo "building kwentra_compare of $arg ($commit) in $build" >&2
  cmake --build "$build" --target kwentra_compare -j "$jobs" >&2
  echo "$build"
}

new_build="$(driver_build "$new")"
new_bin="$new_build/compare/kwentra_compare"
if [ "$check_only" = 0 ]; then
  old_build="$(driver_build "$old")"
  old_bin="$old_build/compare/kwentra_compare"
fi

base="${TMPDIR:-/tmp}"
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
runs="$(mktemp -d "$base/kwentra-compare.XXXXXX")"
export QT_QPA_PLATFORM=offscreen

start=$(date +%s)
echo "writing the corpus (seed $seed) with $new" >&2
# The corpus's table texts are exported under the locale the runs read them in (en_US, as run-all
# runs the families of no locale of their own).
LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "$new_bin" corpus --out "$runs/corpus" --seed "$seed" >&2
if [ "$check_only" = 1 ]; then
  options=(--corpus "$runs/corpus" --jobs "$jobs")
  [ -n "$families" ] && options+=(--families "$families")
  echo "running the corpus through $new" >&2
  status=0
  "$new_bin" run-all "${options[@]}" --out "$runs/new" 2>"$runs/new.log" || { echo "the run had jobs that ended badly: $runs/new/logs" >&2; status=1; }
  "$new_bin" check --corpus "$runs/corpus" --run "$runs/new" --label "$new" >"$runs/report.txt"
  cp "$runs/report.txt" "$work/report.txt"
  cat "$runs/report.txt"
  echo
  echo "run and report: $runs (report also in $work/report.txt); $(( $(date +%s) - start )) s" >&2
  exit "$status"
fi
# Both runs at once, each on half the machine, so that their times compare.
half=$(( jobs > 1 ? jobs / 2 : 1 ))
options=(--corpus "$runs/corpus" --jobs "$half")
[ -n "$families" ] && options+=(--families "$families")
echo "running the corpus through both builds" >&2
"$old_bin" run-all "${options[@]}" --out "$runs/old" 2>"$runs/old.log" &
old_pid=$!
"$new_bin" run-all "${options[@]}" --out "$runs/new" 2>"$runs/new.log" &
new_pid=$!
status=0
wait "$old_pid" || { echo "the old run had jobs that ended badly: $runs/old/logs" >&2; status=1; }
wait "$new_pid" || { echo "the new run had jobs that ended badly: $runs/new/logs" >&2; status=1; }
# Steps whose times differ are run again, twice by each build in turn, and told only where every
# run of one build lies beyond every run of the other.
again=()
"$new_bin" slower-inputs "$runs/old" "$runs/new" >"$runs/slower.txt"
if [ -s "$runs/slower.txt" ]; then
  echo "running the inputs of $(wc -l <"$runs/slower.txt") timed steps again" >&2
  for round in 1 2; do
    "$old_bin" run-all --corpus "$runs/corpus" --jobs "$jobs" --only "$runs/slower.txt" --out "$runs/old-again-$round" 2>/dev/null || true
    "$new_bin" run-all --corpus "$runs/corpus" --jobs "$jobs" --only "$runs/slower.txt" --out "$runs/new-again-$round" 2>/dev/null || true
    again+=(--old-again "$runs/old-again-$round" --new-again "$runs/new-again-$round")
  done
fi
"$new_bin" diff "$runs/old" "$runs/new" --old-label "$old" --new-label "$new" --corpus "$runs/corpus" "${again[@]}" >"$runs/report.txt"
cp "$runs/report.txt" "$work/report.txt"
cat "$runs/report.txt"
echo
echo "runs, pictures and report: $runs (report also in $work/report.txt); $(( $(date +%s) - start )) s" >&2
exit "$status"
