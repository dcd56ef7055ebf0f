#!/bin/sh
# Builds the Debian package from these sources through debian/ (debhelper,
# CMake's None build type under dpkg-buildflags), in a build folder of its
# own: the sources are copied into BUILD_DIR/snaphit-VERSION and packed as
# BUILD_DIR/snaphit_VERSION.orig.tar.gz beside it, so nothing is written next
# to the source tree, and the source package (.dsc) is made too.
#
# Usage: build_package.sh BUILD_DIR [JOBS]
#   The last line printed is the .deb's path. DEB_BUILD_OPTIONS is passed
#   on (nocheck by default, the quick path: the suite runs in `make test`);
#   SNAPHIT_PACKAGE_CHECK=1 runs the suite as dh_auto_test does;
#   SNAPHIT_PACKAGE_SOURCE_ONLY=1 makes only the source package, and the last
#   line is the .dsc's path (packaging/clean_root_build.sh builds it).
#   SOURCE_DATE_EPOCH defaults to the last commit's time, so two builds of
#   the same commit give the same bytes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
jobs=${2:-4}

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
upstream=${version%-*}
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Timestamp)
fi
export SOURCE_DATE_EPOCH
echo "$SOURCE_DATE_EPOCH" >"$build/source-date-epoch"

# The files of the source tree: those git tracks or would (a checkout), or
# everything but build folders (an unpacked release).
list=$build/source-files
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$top" && git ls-files --cached --others --exclude-standard) >"$list.all"
else
  (cd "$top" && find . -path './build*' -prune -o -path './.git' -prune -o -type f -print | sed 's|^\./||') >"$list.all"
fi
# Only files that are there (a deleted file git still lists is not).
(cd "$top" && while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done <"$list.all") | LC_ALL=C sort >"$list"
rm -f "$list.all"

# The release tarball as a tag would give it (without debian/), with fixed
# owners, order and times.
src=$build/snaphit-$upstream
rm -rf "$src" "$build"/snaphit_*
grep -v '^debian/' "$list" >"$list.orig"
tar -C "$top" --create --no-recursion --files-from="$list.orig" --transform="s|^|snaphit-$upstream/|" \
  --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner --format=gnu |
  gzip -9n >"$build/snaphit_$upstream.orig.tar.gz"
# The build's copy is dated like the tarball: a file's checkout time would
# otherwise reach the .deb and the debian tarball wherever it is older than
# SOURCE_DATE_EPOCH (which only caps newer ones).
mkdir -p "$src"
tar -C "$top" --create --no-recursion --files-from="$list" --mtime="@$SOURCE_DATE_EPOCH" | tar -C "$src" --extract
rm -f "$list" "$list.orig"

options="parallel=$jobs${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
[ "${SNAPHIT_PACKAGE_CHECK:-0}" = 1 ] || options="nocheck $options"
what=-F
[ "${SNAPHIT_PACKAGE_SOURCE_ONLY:-0}" = 1 ] && what=-S
(cd "$src" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc "$what" >"$build/dpkg-buildpackage.log" 2>&1) ||
  { tail -n 60 "$build/dpkg-buildpackage.log"; echo "build_package.sh: dpkg-buildpackage failed (log: $build/dpkg-buildpackage.log)" >&2; exit 1; }
if [ "$what" = -S ]; then
  ls "$build/snaphit_$version.dsc"
else
  ls "$build"/snaphit_"$version"_*.deb
fi
