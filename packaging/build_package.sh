#!/bin/sh
# Builds the Debian package from these sources in a build folder of its own:
# prefix /usr, an optimised build, no tests (GoogleTest and Google Benchmark
# are kept out, to show the game builds without them).
#
# Usage: build_package.sh BUILD_DIR [JOBS]   (the .deb lands in BUILD_DIR)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
jobs=${2:-4}
cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/snaphit_*.deb
