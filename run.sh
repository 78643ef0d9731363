#!/usr/bin/env bash
# Sets everything up, builds, prepares the demo database and starts Kwentra on it. The demo's files
# are made where missing and remade in place where an earlier demo wrote them and nothing has
# changed since, so a Kwentra already open on them goes on working; a file kept is named with why,
# and Kwentra starts on the database kept.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh" "$here/build"
db="$here/build/kwentra_demo.db"
"$here/build/kwentra" --create-demo "$db" || [ -f "$db" ]
exec "$here/build/kwentra" "$db" "$@"
