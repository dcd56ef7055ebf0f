#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo content need,
# only those that are missing; uses sudo when not root.
#   bash scripts/setup.sh       the native build
#   bash scripts/setup.sh web   also the web page's (emscripten) and its
#                               browser test's (Chromium, playwright-core)
#   bash scripts/setup.sh windows  also the Windows cross build's (MinGW-w64,
#                               NSIS) and its tests' (Wine); the libraries it
#                               links are built by scripts/windows_deps.sh
#   bash scripts/setup.sh clean-root  also debootstrap and autopkgtest, for
#                               packaging/clean_root_build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
web=0
windows=0
clean_root=0
[ "${1:-}" = web ] && web=1
[ "${1:-}" = clean-root ] && clean_root=1
[ "${1:-}" = windows ] && windows=1

packages=(
  build-essential cmake ninja-build
  libsdl2-dev libpulse-dev libpng-dev nlohmann-json3-dev libcli11-dev
  libjpeg-dev                              # snaphit-make reads photographs
  libgtest-dev libbenchmark-dev
  console-setup-linux                      # the 8x8 VGA console font
  fonts-noto-color-emoji fonts-dejavu-core fonts-dejavu-extra python3 python3-fonttools python3-pil  # demo pictures
  xvfb xauth xdotool x11-utils              # the end-to-end runs under a real X server
  desktop-file-utils appstream groff-base bash-completion  # checks of the installed desktop files
  shared-mime-info xdg-utils libglib2.0-bin  # the game files' type, as xdg-mime (through gio) sees it
  libx11-dev                                # the SDL host asks X whether a window manager runs
  clang libclang-rt-dev                     # the fuzz targets (libFuzzer) and their sanitizers
  golang-github-rwcarlsen-goexif-dev        # cameras' and phones' JPEG headers: seeds and test photographs
  lintian                                   # the Debian package is checked as Debian checks its own
  debhelper dpkg-dev fakeroot appstream-util  # the package built through debian/, its metainfo validated
  pulseaudio pulseaudio-utils               # a real sound server (a null sink) for the window's sound tests
  strace                                    # the crash-consistency test injects faults at every system call
)
if [ $web -eq 1 ]; then
  packages+=(emscripten chromium firefox-esr)  # firefox-esr: the published page's check in Firefox
  command -v npm >/dev/null || packages+=(npm)
fi
if [ $windows -eq 1 ]; then
  # dpkg-dev unpacks the source packages (dpkg-source); zip packs the game.
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 nsis zip dpkg-dev)
fi
if [ $clean_root -eq 1 ]; then
  packages+=(debootstrap autopkgtest)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test's driver, exactly as the lockfile has it (it downloads
# no browser: the test drives Debian's chromium).
if [ $web -eq 1 ] && { [ ! -f tests/hosts/web/node_modules/.package-lock.json ] ||
                       [ tests/hosts/web/package-lock.json -nt tests/hosts/web/node_modules/.package-lock.json ]; }; then
  npm ci --prefix tests/hosts/web --no-audit --no-fund --silent
fi
