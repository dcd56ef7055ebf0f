#!/usr/bin/env bash
# Two builds of the package from the same sources, in two folders of
# different names and depths, give the same bytes: the .deb, the source
# package and its tarball. The first is built from this tree with
# SOURCE_DATE_EPOCH left to build_package.sh (the last commit's time), as
# `make package` leaves it; the second from a copy of its files dated 1970
# (a checkout older than the last commit), not a git tree, with the epoch
# the first one took.
#
# Usage: reproducible_test.sh [JOBS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/../../tests/support/lib.sh"
require dpkg-buildpackage dh cmp git
work_dir
jobs=${1:-4}
unset SOURCE_DATE_EPOCH

one=$work/one
two=$work/a/second/build-folder
copy=$work/copy
bash "$here/../build_package.sh" "$one" "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log"; fail "build_package.sh $one"; }
mkdir -p "$copy"
(cd "$top" && git ls-files --cached --others --exclude-standard | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done) |
  tar -C "$top" --create --no-recursion --files-from=- --mtime=@86400 | tar -C "$copy" --extract
SOURCE_DATE_EPOCH=$(cat "$one/source-date-epoch") bash "$copy/packaging/build_package.sh" "$two" "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log"; fail "build_package.sh $two (from $copy)"; }
for file in "$one"/snaphit_*.deb "$one"/snaphit_*.dsc "$one"/snaphit_*.orig.tar.gz "$one"/snaphit_*.debian.tar.xz; do
  name=$(basename "$file")
  if ! cmp -s "$file" "$two/$name"; then
    fail_later "$name differs between the two builds"
    case $name in
      *.deb)
        # Where they part: the file list (names, modes, times), then the bytes.
        diff <(dpkg-deb -c "$file") <(dpkg-deb -c "$two/$name") | head -n 20
        cmp <(dpkg-deb --fsys-tarfile "$file") <(dpkg-deb --fsys-tarfile "$two/$name") | head -n 1
        ;;
    esac
  fi
done
finish "$(basename "$(ls "$one"/snaphit_*.deb)") built twice, byte for byte the same"
