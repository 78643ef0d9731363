#!/usr/bin/env bash
# Sets everything up, builds, prepares the demo database when it is missing and starts Kwentra on it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh" "$here/build"
db="$here/build/kwentra_demo.db"
[ -f "$db" ] || "$here/build/kwentra" --create-demo "$db"
exec "$here/build/kwentra" "$db" "$@"
