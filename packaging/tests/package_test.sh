#!/usr/bin/env bash
# The Debian package of this build: its control fields (Section games,
# dependencies worked out from the programs' libraries), the files it holds,
# and that it installs and purges cleanly in a dpkg root of its own. Then a
# configure without any test library, as a packager's build runs.
#
# Usage: package_test.sh BUILD_DIR SOURCE_DIR PREFIX VERSION
set -u
build=$1 src=$2 prefix=$3 version=$4
source "$(cd "$(dirname "$0")" && pwd)/../../tests/support/lib.sh"
require cpack dpkg-deb dpkg dpkg-shlibdeps
work_dir

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work/out" -maxdepth 1 -name 'snaphit_*.deb' | head -n 1)
[ -n "$deb" ] || { ls "$work/out"; fail "no package in $work/out"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = snaphit ] || fail_later "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail_later "Version: $(field Version), not $version"
[ "$(field Section)" = games ] || fail_later "Section: $(field Section)"
# Computed, so each carries the version the programs were linked against.
depends=$(field Depends)
for lib in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
  [[ ", $depends" == *", $lib (>= "* ]] || fail_later "Depends lacks a computed $lib: $depends"
done
# Nothing the game does not need at run time.
for lib in libgtest libbenchmark libcli11 nlohmann; do
  [[ $depends == *$lib* ]] && fail_later "Depends names $lib: $depends"
done

p=".${prefix%/}"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
while read -r path; do
  grep -qxF "$p/$path" "$work/contents" || fail_later "the package lacks $p/$path"
done <<'EOF'
games/snaphit
games/snaphit-play
games/snaphit-make
games/snaphit-run
share/games/snaphit/tour.snp
share/games/snaphit/quick.snp
share/games/snaphit/snaphit.ovl
share/applications/snaphit.desktop
share/metainfo/org.snaphit.snaphit.metainfo.xml
share/icons/hicolor/16x16/apps/snaphit.png
share/icons/hicolor/256x256/apps/snaphit.png
share/icons/hicolor/scalable/apps/snaphit.svg
share/man/man6/snaphit.6.gz
share/man/man6/snaphit-play.6.gz
share/man/man1/snaphit-make.1.gz
share/man/man1/snaphit-run.1.gz
share/bash-completion/completions/snaphit-make
share/bash-completion/completions/snaphit-run
share/doc/snaphit/copyright
share/doc/snaphit/CHANGELOG.md
share/doc/snaphit/README.md
share/doc/snaphit/docs/playing.md
EOF
# README.md's pictures and guides where it is installed.
while read -r link; do
  grep -qxF "$p/share/doc/snaphit/$link" "$work/contents" || fail_later "README.md links $link, not in the package"
done < <(grep -oE '\]\(docs/[^)]+\)' "$src/README.md" | sed 's/^](//; s/)$//' | sort -u)
# Only what a player's copy needs: no played copies, screenshots or test output.
grep -E '/play/|snaphit-[0-9]{4}\.png|\.log$' "$work/contents" && fail_later "the package holds build leftovers"

# Installed and purged in a dpkg root of its own: nothing is left behind.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail_later "dpkg -i"; }
[ -x "$root$prefix/games/snaphit" ] || fail_later "dpkg -i did not install the game"
dpkg --root="$root" --log=/dev/null --purge snaphit >>"$work/dpkg.log" 2>&1 || fail_later "dpkg --purge"
left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/*")
[ -z "$left" ] || fail_later "left after purging: $left"

# A packager's build: configured without GoogleTest or Google Benchmark.
cmake -S "$src" -B "$work/plain" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/plain.log" 2>&1 ||
  { tail -20 "$work/plain.log"; fail_later "configuring without test libraries"; }

finish "$(basename "$deb")"
