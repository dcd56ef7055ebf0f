#!/bin/sh
# Builds the Debian package from these sources in a build folder of its own:
# prefix /usr, an optimised build with Debian's build flags, stripped as
# Debian strips, no tests (GoogleTest and Google Benchmark are kept out, to
# show the game builds without them).
#
# Usage: build_package.sh BUILD_DIR [JOBS]   (the .deb lands in BUILD_DIR)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
jobs=${2:-4}
# Debian's own build flags with all of its hardening (fortified functions,
# stack protector, read-only relocations bound at start), as its package
# tools give them to a package that asks for hardening=+all; the
# preprocessor's go with the compiler's, since CMake reads no CPPFLAGS.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_STRIP="$here/strip.sh" \
  -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/snaphit_*.deb
