#!/usr/bin/env bash
# The package as a fresh Debian 12 builds it: a minimal bookworm root made by
# debootstrap gets build-essential and the Build-Depends that debian/control
# declares, nothing else; an unprivileged user unpacks `make package`'s
# source package there and runs `dpkg-buildpackage -us -uc -b`, the suite
# included (dh_auto_test); lintian checks the source package and the .deb in
# the same root. Then autopkgtest runs debian/tests/control against the .deb
# installed in a second fresh root, which holds only the package and what it
# Depends on, as a player (not root) would run the programs.
#
# Usage: clean_root_build.sh BUILD_DIR [JOBS]
#   BUILD_DIR/bookworm-minbase.tar.gz  the debootstrapped root, made once and
#       kept for reruns (SNAPHIT_CLEAN_ROOT_REFRESH=1 makes it again, with the
#       point release and security updates of the day)
#   BUILD_DIR/apt-archives  the packages the roots downloaded, kept for reruns
#   BUILD_DIR/out  the .deb, .changes and .buildinfo, the logs, the packages
#       each root held, and autopkgtest's output (out/autopkgtest/summary)
#   SNAPHIT_DEBIAN_MIRROR  the mirror for debootstrap (its own default if unset)
#
# Needs root (debootstrap; chroot with /dev and /proc mounted in a mount
# namespace of this run's own, so nothing stays mounted) and debootstrap and
# autopkgtest (bash scripts/setup.sh clean-root). The roots are removed after
# a run that passed and kept for a look after one that failed.
#
# Why autopkgtest's chroot runner: bookworm's autopkgtest-virt-unshare calls
# `unshare --map-auto`, which needs a range in /etc/subuid for the user, and a
# fresh machine has none; the null runner inside the build root would run the
# test beside the Build-Depends and miss a lacking Depends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
jobs=${2:-4}

say() { printf 'clean_root_build.sh: %s\n' "$*"; }
die() { printf 'clean_root_build.sh: %s\n' "$*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot and mounts)"
for tool in debootstrap autopkgtest unshare chroot; do
  command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/setup.sh clean-root)"
done

base=$build/bookworm-minbase.tar.gz
archives=$build/apt-archives
out=$build/out
build_root=$build/build-root
test_root=$build/test-root
mkdir -p "$archives/partial"
export archives
started=$SECONDS
phase_start=$SECONDS
phase() {
  say "$1 ($((SECONDS - phase_start)) s)" | tee -a "$out/times"
  phase_start=$SECONDS
}

# with_mounts ROOT COMMAND...: COMMAND with ROOT's /dev, /proc and apt cache
# mounted, in a mount namespace of its own that ends with COMMAND, so
# removing ROOT never reaches into the host's /dev. in_root: COMMAND in ROOT.
with_mounts() {
  local root=$1
  shift
  unshare --mount --propagation private -- sh -ec '
    root=$1; shift
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    exec "$@"' sh "$root" "$@"
}
in_root() { with_mounts "$1" chroot "$@"; }

# packages_of ROOT FILE: the packages installed in ROOT, with versions.
packages_of() { in_root "$1" dpkg-query -W -f='${Package} ${Version}\n' >"$2"; }

remove_root() {
  [ -e "$1" ] || return 0
  ! grep -qF " $1/" /proc/self/mountinfo || die "$1 still has something mounted: not removed"
  rm -rf --one-file-system "$1"
}

# A fresh copy of the cached root, able to resolve names like the host.
unpack_root() {
  remove_root "$1"
  mkdir -p "$1"
  tar -C "$1" --extract --numeric-owner --file "$base"
  cp /etc/resolv.conf "$1/etc/resolv.conf"
}

rm -rf "$out"
mkdir -p "$out"

# The minimal root, as debootstrap's minbase variant makes it, with the
# updates and security suites beside the release, and no Recommends, as on
# Debian's build daemons.
if [ ! -f "$base" ] || [ "${SNAPHIT_CLEAN_ROOT_REFRESH:-0}" = 1 ]; then
  new=$build/base.new
  remove_root "$new"
  debootstrap --variant=minbase bookworm "$new" ${SNAPHIT_DEBIAN_MIRROR:-} >"$out/debootstrap.log" 2>&1 ||
    { tail -n 30 "$out/debootstrap.log"; die "debootstrap failed (log: $out/debootstrap.log)"; }
  mirror=$(awk '$1 == "deb" { print $2; exit }' "$new/etc/apt/sources.list")
  {
    echo "deb $mirror bookworm main"
    echo "deb $mirror bookworm-updates main"
    echo "deb ${mirror%/debian}/debian-security bookworm-security main"
  } >"$new/etc/apt/sources.list"
  echo 'APT::Install-Recommends "false";' >"$new/etc/apt/apt.conf.d/90snaphit-no-recommends"
  cp /etc/resolv.conf "$new/etc/resolv.conf"
  in_root "$new" sh -c 'apt-get update -q && apt-get upgrade -y -q' >>"$out/debootstrap.log" 2>&1 ||
    { tail -n 30 "$out/debootstrap.log"; die "the new root's upgrade failed (log: $out/debootstrap.log)"; }
  tar -C "$new" --create --numeric-owner --one-file-system --sort=name --file - . | gzip -1 >"$base.part"
  mv "$base.part" "$base"
  remove_root "$new"
  phase "debootstrapped $base"
fi

# `make package`'s source package, made without building the binaries here.
dsc=$(SNAPHIT_PACKAGE_SOURCE_ONLY=1 bash "$here/build_package.sh" "$build/source" "$jobs" | tail -n 1)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
upstream=${version%-*}
epoch=$(cat "$build/source/source-date-epoch")
phase "source package $(basename "$dsc")"

unpack_root "$build_root"
in_root "$build_root" useradd --create-home builder
home=$build_root/home/builder
for f in $(awk '/^Files:/ { files = 1; next } /^[^ ]/ { files = 0 } files { print $3 }' "$dsc"); do
  cp "$build/source/$f" "$home/"
done
cp "$dsc" "$home/"
in_root "$build_root" chown -R builder:builder /home/builder
packages_of "$build_root" "$out/base-packages.txt"
in_root "$build_root" sh -c "apt-get update -q && apt-get install -y -q build-essential &&
  apt-get build-dep -y -q /home/builder/$(basename "$dsc")" >"$out/build-deps.log" 2>&1 ||
  { tail -n 30 "$out/build-deps.log"; die "the Build-Depends did not install (log: $out/build-deps.log)"; }
packages_of "$build_root" "$out/build-packages.txt"
phase "build root: $(wc -l <"$out/base-packages.txt") packages, $(wc -l <"$out/build-packages.txt") with the Build-Depends"

if ! in_root "$build_root" runuser -u builder -- env -i PATH=/usr/bin:/bin HOME=/home/builder LANG=C.UTF-8 \
      SOURCE_DATE_EPOCH="$epoch" DEB_BUILD_OPTIONS="parallel=$jobs" \
      sh -ec "cd /home/builder && dpkg-source -x $(basename "$dsc") snaphit-$upstream &&
              cd snaphit-$upstream && dpkg-buildpackage -us -uc -b" >"$out/dpkg-buildpackage.log" 2>&1; then
  tail -n 60 "$out/dpkg-buildpackage.log"
  die "dpkg-buildpackage failed in the clean root (log: $out/dpkg-buildpackage.log; root kept: $build_root)"
fi
cp "$home"/snaphit_"$version"_*.deb "$home"/snaphit_"$version"_*.changes "$home"/snaphit_"$version"_*.buildinfo "$out/"
deb=$(ls "$out"/snaphit_"$version"_*.deb)
changes=$(ls "$out"/snaphit_"$version"_*.changes)
grep -E '^[0-9]+% tests passed|tests failed out of' "$out/dpkg-buildpackage.log" | tee -a "$out/times" || true
phase "built $(basename "$deb") as builder"

# lintian on the source package and the .deb, in the root that built them.
in_root "$build_root" apt-get install -y -q lintian >"$out/lintian-install.log" 2>&1 ||
  { tail -n 30 "$out/lintian-install.log"; die "lintian did not install (log: $out/lintian-install.log)"; }
if ! in_root "$build_root" runuser -u builder -- env -i PATH=/usr/bin:/bin HOME=/home/builder LANG=C.UTF-8 \
      lintian --pedantic --info --display-info --display-experimental \
        --fail-on error,warning,info,pedantic,experimental \
        "/home/builder/$(basename "$dsc")" "/home/builder/$(basename "$changes")" >"$out/lintian.log" 2>&1; then
  cat "$out/lintian.log"
  die "lintian found tags in the clean root (root kept: $build_root)"
fi
phase "lintian: $(basename "$dsc") and $(basename "$deb") clean"
# Its many files go while the test runs.
remove_root "$build_root" &
removing=$!

# autopkgtest against the installed .deb, in a root of its own, as a player.
unpack_root "$test_root"
in_root "$test_root" useradd --create-home player
set +e
with_mounts "$test_root" \
  autopkgtest --output-dir "$out/autopkgtest" --user player --no-built-binaries \
    "$deb" "$dsc" -- chroot "$test_root" >"$out/autopkgtest.log" 2>&1
status=$?
set -e
packages_of "$test_root" "$out/test-packages.txt" 2>/dev/null || true
cat "$out/autopkgtest/summary" 2>/dev/null || true
if [ $status -ne 0 ]; then
  wait "$removing"
  tail -n 60 "$out/autopkgtest.log"
  die "autopkgtest failed with status $status (log: $out/autopkgtest.log; root kept: $test_root)"
fi
phase "autopkgtest passed against the installed package ($(wc -l <"$out/test-packages.txt") packages in its root)"
remove_root "$test_root"
wait "$removing"
say "all passed in $((SECONDS - started)) s"
