#!/usr/bin/env bash
# Checks that every package the configure, build, tests and program need is present, and names the
# Debian package of each one missing. Quiet when all is well; exits 1 otherwise.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
missing=()

for tool in cmake g++ make pkg-config; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
# Found only at run time: the SQLite driver, the screen plugins (offscreen for tests, xcb for a
# desktop) and the SVG plugins that draw the program's icon.
plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins
[ -e "$plugins/sqldrivers/libqsqlite.so" ] || missing+=("libqt6sql6-sqlite (Qt's SQLite driver)")
[ -e "$plugins/platforms/libqoffscreen.so" ] && [ -e "$plugins/platforms/libqxcb.so" ] \
  || missing+=("libqt6gui6 (Qt's screen plugins)")
[ -e "$plugins/imageformats/libqsvg.so" ] && [ -e "$plugins/iconengines/libqsvgicon.so" ] \
  || missing+=("libqt6svg6 (Qt's SVG image and icon plugins)")

if command -v cmake >/dev/null 2>&1 && command -v g++ >/dev/null 2>&1; then
  probe="$(mktemp -d)"
  trap 'rm -rf "$probe"' EXIT
  if ! out="$(cmake -S "$here/scripts/package-probe" -B "$probe" 2>&1)"; then
    found="$(sed -n '/Missing packages/,/Call Stack/p' <<<"$out" | grep -E '^ +[^ ].*\)$' | sed 's/^ *//')"
    if [ -n "$found" ]; then
      while IFS= read -r line; do missing+=("$line"); done <<<"$found"
    else
      missing+=("(the package probe failed; its output follows)")
      printf '%s\n' "$out" >&2
    fi
  fi
fi

if ((${#missing[@]})); then
  echo "Kwentra cannot be built: these are missing (Debian package in brackets):" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "Run scripts/setup.sh, or install them with apt-get." >&2
  exit 1
fi
