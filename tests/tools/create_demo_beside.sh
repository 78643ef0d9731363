#!/bin/sh
# The demo written beside files already there, as `run.sh` writes it on every start: a file the
# demo did not write is kept byte for byte and named with what the demo then lacks; a main
# database kept ends the command with status 1 and keeps the files beside it.
# Usage: create_demo_beside.sh KWENTRA FOLDER
set -u
kwentra=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir" || exit 1
fail() { echo "$*" >&2; exit 1; }

printf 'customer;kWh\n' > "$dir/single_demo.db"
cp "$dir/single_demo.db" "$dir/mine"
"$kwentra" --create-demo "$dir/kwentra_demo.db" 2> "$dir/told" || fail "the demo was not written"
grep -q "^The file $dir/single_demo.db is kept: it cannot be read as a database. It lacks the demo's metered customers H1001," "$dir/told" \
  || fail "the file kept is not named: $(cat "$dir/told")"
cmp -s "$dir/single_demo.db" "$dir/mine" || fail "the file kept was changed"
test -s "$dir/SingleEnduse_demo.db" || fail "the end-use database is missing"

# Written again, as by the next start: the demo's own files are remade, the user's still kept.
"$kwentra" --create-demo "$dir/kwentra_demo.db" 2> "$dir/told" || fail "the demo was not remade"
test "$(grep -c 'is kept' "$dir/told")" = 1 || fail "not one file kept: $(cat "$dir/told")"

# A main database the demo did not write keeps everything: status 1, and the words.
cp "$dir/mine" "$dir/model.db"
if "$kwentra" --create-demo "$dir/model.db" 2> "$dir/told"; then fail "a main database kept ended with status 0"; fi
grep -q "^The file $dir/model.db is kept: .* The demo is not written" "$dir/told" || fail "$(cat "$dir/told")"
cmp -s "$dir/model.db" "$dir/mine" || fail "the main database kept was changed"
exit 0
