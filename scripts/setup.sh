#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"

# Everything configure, build, tests, benchmarks and the program need on a minimal Debian 12
# (installed without recommended packages): the Qt Charts package needs Qt's OpenGL development
# files, the screen plugins (offscreen, xcb) come with libqt6gui6, the SVG image and icon plugins
# that draw the program's icon with libqt6svg6, fonts with fontconfig. The fuzz targets
# (scripts/fuzz.sh) are built with clang, whose libFuzzer and sanitizer runtimes come with
# libclang-rt-14-dev. The build comparison (scripts/compare-builds.sh) draws printed pages with
# pdftoppm from poppler-utils.
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite qt6-svg-dev libgl-dev
          libqt6gui6 libqt6svg6 fontconfig fonts-dejavu-core
          libsqlite3-dev libminizip-dev mdbtools-dev libxlsxwriter-dev
          clang libclang-rt-14-dev poppler-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$here/scripts/check-packages.sh"

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKWENTRA_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
