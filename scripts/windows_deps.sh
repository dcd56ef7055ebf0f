#!/usr/bin/env bash
# Builds the libraries the Windows cross build links, once, from Debian's own
# source packages (the versions Debian ships), into a cache folder:
#   bash scripts/windows_deps.sh [DEPS_DIR [JOBS]]      (default build-win/deps)
# DEPS_DIR/include and DEPS_DIR/lib then hold zlib, libpng, libjpeg-turbo and SDL2 as static
# libraries, GoogleTest (from the libgtest-dev sources) and the header-only
# libraries the native build uses (nlohmann-json, CLI11); DEPS_DIR/licences
# their licence files. A second run with the same sources and the same script
# does nothing.
#
# The sources come only through apt: a deb-src entry for the very archive the
# machine's deb entries name is added when there is none. apt-get checks each
# download against the signed Sources index; this script checks again that
# the .dsc is the one the index names and that every file is the one the .dsc
# names (size and SHA-256) before anything is unpacked.
# Needs: bash scripts/setup.sh windows.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$(realpath -m "${1:-build-win/deps}")
jobs=${2:-$(nproc)}
sources=(libsdl2 libpng1.6 zlib libjpeg-turbo)
mingw=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64.cmake

say() { printf 'windows_deps: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

for tool in $mingw-gcc-posix $mingw-g++-posix dpkg-source cmake; do
  command -v "$tool" >/dev/null || die "$tool is missing: run bash scripts/setup.sh windows"
done

# --- the deb-src entry -------------------------------------------------------------
# One deb-src stanza for each enabled Debian deb entry (deb822 .sources files
# and one-line sources.list entries alike), same URIs, suites, components and
# key.
debian_deb_src() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v RS= -v ORS='\n\n' '
      /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && /(^|\n)URIs:[^\n]*debian/ && !/(^|\n)Enabled: *no/ {
        out = ""
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          if (lines[i] ~ /^#/) continue
          if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
          out = out lines[i] "\n"
        }
        printf "%s\n", out
      }' "$f"
  done
  local list
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    sed -n -E 's/^[[:space:]]*deb([[:space:]]+\[[^]]*\])?[[:space:]]+([^[:space:]]*debian[^[:space:]]*)[[:space:]]+(.*)$/deb-src\1 \2 \3/p' "$list" |
      awk '{ print } END { if (NR) print "" }'
  done
}

have_deb_src() { apt-get source --print-uris "${sources[0]}" >/dev/null 2>&1; }

if ! have_deb_src; then
  entry=/etc/apt/sources.list.d/snaphit-deb-src.sources
  body=$(debian_deb_src | sed -E 's/^deb-src(\[[^]]*\])? /deb-src \1 /')
  [ -n "$body" ] || die "no Debian deb entry in the apt sources to take a deb-src entry from"
  # One-line entries go into a .list file, stanzas into a .sources file.
  stanzas=$(printf '%s\n' "$body" | grep -v '^deb-src ' || true)
  lines=$(printf '%s\n' "$body" | grep '^deb-src ' || true)
  say "adding deb-src entries for the machine's Debian archive"
  [ -n "$stanzas" ] && printf '# Added by snaphit scripts/windows_deps.sh: Debian sources for the Windows build.\n%s\n' "$stanzas" | $sudo tee "$entry" >/dev/null
  [ -n "$lines" ] && printf '# Added by snaphit scripts/windows_deps.sh\n%s\n' "$lines" | $sudo tee /etc/apt/sources.list.d/snaphit-deb-src.list >/dev/null
  $sudo apt-get update -qq
  have_deb_src || die "apt-get source still finds no source package after adding $entry"
fi

# --- which source of each package ------------------------------------------------------
# Each package's Sources entries, newest version first, as "SUITE VERSION".
# The newest is tried first; an archive that serves the index but not the
# files (a mirror without the security pool) falls back to the next.
suites_of() {
  apt-cache madison "$1" 2>/dev/null | awk -F' [|] ' '$3 ~ / Sources$/ { split($3, a, " "); split(a[2], b, "/"); print b[1], $2 }' |
    while read -r suite version; do printf '%s %s\n' "$version" "$suite"; done |
    sort -u | sort -k1,1Vr | awk '{ print $2, $1 }'
}
uris_of() { apt-get source --print-uris "$1" 2>/dev/null | grep "^'" || true; }

# The cache key: the sources apt names now (newest first), the script, the
# toolchain file and the compiler.
named=""
for pkg in "${sources[@]}"; do
  best=$(suites_of "$pkg" | head -1)
  [ -n "$best" ] || die "apt knows no source package $pkg (no deb-src entry?)"
  named+="$pkg ${best}"$'\n'
done
key=$( { printf '%s' "$named"; sha256sum "$0" "$toolchain"; $mingw-g++-posix --version | head -1; } | sha256sum | cut -c1-16)
if [ -f "$deps/built" ] && [ "$(cat "$deps/built")" = "$key" ]; then
  say "up to date in $deps"
  exit 0
fi

work=$deps.work
rm -rf "$deps" "$work"
mkdir -p "$work/src" "$deps/include" "$deps/lib" "$deps/licences"

# --- fetch and check -----------------------------------------------------------------
# Lines of: 'URI' NAME SIZE SHA256:HASH, of the sources actually fetched.
uris=""
for pkg in "${sources[@]}"; do
  got=""
  while read -r suite version; do
    these=$(uris_of "$pkg/$suite")
    [ -n "$these" ] || continue
    if (cd "$work/src" && apt-get source --download-only -qq "$pkg/$suite" >/dev/null 2>&1); then
      got="$version from $suite"
      uris+="$these"$'\n'
      break
    fi
    say "$pkg $version from $suite could not be fetched; trying an older one"
    printf '%s\n' "$these" | while read -r _u name _rest; do rm -f "$work/src/$name"; done
  done < <(suites_of "$pkg")
  [ -n "$got" ] || die "apt-get source could fetch no version of $pkg"
  say "fetched $pkg $got"
done

check_file() {  # NAME SIZE SHA256
  local file=$work/src/$1
  [ -f "$file" ] || die "$1 was not fetched"
  [ "$(stat -c %s "$file")" = "$2" ] || die "$1: $(stat -c %s "$file") bytes, the index says $2"
  [ "$(sha256sum "$file" | cut -d' ' -f1)" = "$3" ] || die "$1: its SHA-256 is not the one named for it"
}

# The .dsc files against the index apt read them from.
dscs=()
while read -r _uri name size hash; do
  case $name in
    *.dsc)
      [ "${hash%%:*}" = SHA256 ] || die "$name: the index names no SHA-256 for it ($hash)"
      check_file "$name" "$size" "${hash#SHA256:}"
      dscs+=("$name")
      ;;
  esac
done <<<"$uris"
[ ${#dscs[@]} -eq ${#sources[@]} ] || die "expected ${#sources[@]} .dsc files, found ${#dscs[@]}"

# Every file each .dsc names, against the .dsc.
for dsc in "${dscs[@]}"; do
  listed=$(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $3, $2, $1 }' \
           "$work/src/$dsc")
  [ -n "$listed" ] || die "$dsc names no files under Checksums-Sha256"
  while read -r name size hash; do
    case $name in */*|.*) die "$dsc names a file outside its folder: $name" ;; esac
    check_file "$name" "$size" "$hash"
  done <<<"$listed"
done
say "checked: ${dscs[*]} and the files they name"

# Unpacked with Debian's patches applied; the signatures were checked by apt
# through the index, so dpkg-source need not find the uploaders' keys.
unpacked=()
for dsc in "${dscs[@]}"; do
  dir=$work/src/$(basename "$dsc" .dsc)
  (cd "$work/src" && dpkg-source --no-check -x "$dsc" "$dir" >/dev/null) || die "dpkg-source -x $dsc failed"
  unpacked+=("$dir")
done
source_dir() { local d; for d in "${unpacked[@]}"; do case ${d##*/} in "$1"_*) echo "$d"; return 0 ;; esac; done; die "no source for $1"; }
sdl_src=$(source_dir libsdl2)
png_src=$(source_dir libpng1.6)
zlib_src=$(source_dir zlib)
jpeg_src=$(source_dir libjpeg-turbo)

cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSNAPHIT_WINDOWS_DEPS="$deps"
       -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF)

# --- zlib: the static library, compiled directly (Debian's source has no
# MinGW makefile, and the library is a handful of C files) --------------------------
say "building zlib"
mkdir -p "$work/zlib"
zlib_objects=()
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
         trees uncompr zutil; do
  $mingw-gcc-posix -O2 -D_LARGEFILE64_SOURCE=1 -c "$zlib_src/$c.c" -o "$work/zlib/$c.o" &
  zlib_objects+=("$work/zlib/$c.o")
done
wait
$mingw-gcc-ar-posix rcs "$deps/lib/libz.a" "${zlib_objects[@]}"
cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$deps/include/"

# --- libpng: the static library, no tools or tests -----------------------------------------
say "building libpng"
cmake -S "$png_src" -B "$work/png" "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DZLIB_INCLUDE_DIR="$deps/include" \
  -DZLIB_LIBRARY="$deps/lib/libz.a" -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON \
  -DSKIP_INSTALL_FILES=ON >/dev/null
cmake --build "$work/png" -j "$jobs" >/dev/null
cmake --install "$work/png" >/dev/null

# --- libjpeg-turbo: the static libjpeg, no tools, no TurboJPEG API. Without
# its assembly (no nasm here); its C code decodes to the same pixels. --------
say "building libjpeg-turbo"
cmake -S "$jpeg_src" -B "$work/jpeg" "${cross[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR=lib \
  -DCMAKE_INSTALL_INCLUDEDIR=include >/dev/null
cmake --build "$work/jpeg" -j "$jobs" --target jpeg-static >/dev/null
mkdir -p "$deps/include"
cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$work/jpeg/jconfig.h" "$deps/include/"
cp "$work/jpeg/libjpeg.a" "$deps/lib/libjpeg.a"

# --- SDL2: static, only the parts the game uses (video, events, audio, timers) -------------------
say "building SDL2"
cmake -S "$sdl_src" -B "$work/sdl" "${cross[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL2_DISABLE_SDL2MAIN=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_VIRTUAL_JOYSTICK=OFF -DSDL_OPENGL=OFF \
  -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=ON -DSDL_DIRECTX=ON -DSDL_WASAPI=ON \
  -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=ON -DSDL_DUMMYVIDEO=ON -DSDL_OFFSCREEN=OFF \
  -DSDL_INSTALL_TESTS=OFF >/dev/null
cmake --build "$work/sdl" -j "$jobs" >/dev/null
cmake --install "$work/sdl" >/dev/null

# --- GoogleTest, from the libgtest-dev sources, for the tests under Wine --------------------------
if [ -f /usr/src/googletest/CMakeLists.txt ]; then
  say "building GoogleTest"
  cmake -S /usr/src/googletest -B "$work/gtest" "${cross[@]}" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$work/gtest" -j "$jobs" >/dev/null
  cmake --install "$work/gtest" >/dev/null
fi

# --- the header-only libraries, as the native build has them -------------------------------------
for dir in /usr/include/nlohmann /usr/include/CLI; do
  [ -d "$dir" ] || die "$dir is missing: run bash scripts/setup.sh"
  cp -r "$dir" "$deps/include/"
done

# --- licences, for the package --------------------------------------------------------------
cp "$sdl_src/LICENSE.txt" "$deps/licences/SDL2.txt"
cp "$png_src/LICENSE" "$deps/licences/libpng.txt"
cp "$jpeg_src/LICENSE.md" "$deps/licences/libjpeg-turbo.txt"
if [ -f "$zlib_src/LICENSE" ]; then
  cp "$zlib_src/LICENSE" "$deps/licences/zlib.txt"
else
  # zlib 1.2.x states its licence at the top of README and zlib.h.
  sed -n '/^Copyright notice:/,$p' "$zlib_src/README" >"$deps/licences/zlib.txt"
fi
for dsc in "${dscs[@]}"; do
  d=$(source_dir "${dsc%%_*}")
  cp "$d/debian/copyright" "$deps/licences/${dsc%%_*}.debian-copyright"
  printf '%s\n' "${dsc%.dsc}" | tr '_' ' ' >>"$deps/licences/VERSIONS.txt"
done

rm -rf "$work"
printf '%s\n' "$key" >"$deps/built"
say "built into $deps: $(tr '\n' ' ' <"$deps/licences/VERSIONS.txt")"
