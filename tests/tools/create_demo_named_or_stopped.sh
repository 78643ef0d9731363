#!/bin/sh
# The demo's command where the user names one of its metered files for the model, or stops it: the
# name is refused with status 1 and nothing is written; a run stopped at any moment leaves no file
# half made beside the demo's, and what it leaves is the demo whole, which the next run finds as
# the demo wrote it. A run killed outright (which no program can hold back) may leave what it was
# making: the next run removes it and writes the demo whole.
# Usage: create_demo_named_or_stopped.sh KWENTRA FOLDER
set -u
kwentra=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir/named" || exit 1
fail() { echo "$*" >&2; exit 1; }

for name in single_demo.db SingleEnduse_demo.db; do
  if "$kwentra" --create-demo "$dir/named/$name" 2> "$dir/told"; then fail "$name: status 0"; fi
  grep -q "^Could not create the demo database: The demo's model cannot be written to $dir/named/$name: " "$dir/told" \
    || fail "$name: $(cat "$dir/told")"
  test -z "$(ls -A "$dir/named")" || fail "$name: written: $(ls -A "$dir/named")"
done

for delay in 0.05 0.1 0.2 0.3 0.5 0.7 1 1.5 2.5; do
  stopped="$dir/stopped-$delay"
  mkdir "$stopped" || exit 1
  timeout -s INT "$delay" "$kwentra" --create-demo "$stopped/kwentra_demo.db" 2> /dev/null
  left=$(ls -A "$stopped" | grep -v -x -e kwentra_demo.db -e single_demo.db -e SingleEnduse_demo.db)
  test -z "$left" || fail "stopped after ${delay}s, left: $left"
  "$kwentra" --create-demo "$stopped/kwentra_demo.db" 2> "$dir/told" || fail "after a stop at ${delay}s: $(cat "$dir/told")"
  test ! -s "$dir/told" || fail "after a stop at ${delay}s: $(cat "$dir/told")"
done

# Killed at moments spread over the end of a run, where it writes its files.
mkdir "$dir/timed" || exit 1
start=$(date +%s.%N)
"$kwentra" --create-demo "$dir/timed/kwentra_demo.db" 2> /dev/null || fail "a whole run failed"
end=$(date +%s.%N)
kill_delays=$(awk -v s="$start" -v e="$end" 'BEGIN { for (f = 0.5; f < 1.0; f += 0.04) printf "%.3f ", (e - s) * f }')
for delay in $kill_delays; do
  killed="$dir/killed-$delay"
  mkdir "$killed" || exit 1
  timeout -s KILL "$delay" "$kwentra" --create-demo "$killed/kwentra_demo.db" 2> /dev/null
  "$kwentra" --create-demo "$killed/kwentra_demo.db" 2> "$dir/told" || fail "after a kill at ${delay}s: $(cat "$dir/told")"
  test ! -s "$dir/told" || fail "after a kill at ${delay}s: $(cat "$dir/told")"
  left=$(ls -A "$killed" | grep -v -x -e kwentra_demo.db -e single_demo.db -e SingleEnduse_demo.db)
  test -z "$left" || fail "killed after ${delay}s, the next run left: $left"
done
exit 0
