#!/usr/bin/env bash
# The desktop entry, the metainfo, the man pages and the icons as the build
# made them: valid for their tools, and in step with each other and the
# program.
#
# Usage: files_test.sh BUILT_DIR SOURCE_DIR VERSION
set -u
built=$1 src=$2 version=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in desktop-file-validate appstreamcli groff python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done

desktop=$built/snaphit.desktop
metainfo=$src/org.snaphit.SnapHit.metainfo.xml

if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then fail "desktop-file-validate: $out"; fi
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"

# The entry starts the launcher, shows the icon that is installed and is
# matched to the game's window, whose class SDL takes from the program's name.
grep -qx 'Icon=snaphit' "$desktop" || fail "the desktop entry's icon is not snaphit"
grep -qx 'StartupWMClass=snaphit' "$desktop" || fail "StartupWMClass is not the game program's name"
grep -q '^Exec=/.*/snaphit-play$' "$desktop" || fail "Exec is not the launcher's installed path: $(grep ^Exec "$desktop")"
grep -q '<launchable type="desktop-id">snaphit.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch snaphit.desktop"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, the project is $version"

for page in "$built"/man/*.[16]; do
  out=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$out" ] || fail "$(basename "$page"): $out"
  ! grep -q '@[A-Z_]*@' "$page" || fail "$(basename "$page") has a placeholder left"
  grep -q "^\.TH [^ ]* [16] .*\"Snap-Hit $version\"" "$page" || fail "$(basename "$page"): its heading lacks the version"
done
! grep -q '@[A-Z_]*@' "$built/snaphit-play" "$desktop" || fail "a placeholder is left in the launcher or the entry"

# Each PNG is the size its name says, with an alpha channel; the SVG is XML of
# the same art's size.
python3 - "$built/icons" <<'EOF' || fail "icons"
import pathlib, struct, sys, xml.etree.ElementTree as ET
bad = []
pngs = sorted(pathlib.Path(sys.argv[1]).glob("snaphit-*.png"))
if not pngs:
    bad.append("no PNG icons")
for p in pngs:
    head = p.read_bytes()[:26]
    w, h, depth, kind = struct.unpack(">IIBB", head[16:26])
    size = int(p.stem.split("-")[1])
    if head[:8] != b"\x89PNG\r\n\x1a\n" or (w, h) != (size, size) or (depth, kind) != (8, 6):
        bad.append(f"{p.name}: {w}x{h}, depth {depth}, colour type {kind}")
root = ET.parse(pathlib.Path(sys.argv[1]) / "snaphit.svg").getroot()
if root.get("viewBox") != "0 0 16 16":
    bad.append(f"snaphit.svg: viewBox {root.get('viewBox')}")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
EOF

# The window's icon is the same art, kept in the sources as C++.
inc=$(mktemp)
python3 "$src/icons/make_icons.py" --cxx "$inc"
cmp -s "$inc" "$src/../src/hosts/sdl/window_icon.inc" ||
  fail "src/hosts/sdl/window_icon.inc is not what make_icons.py --cxx writes: run it again"
rm -f "$inc"

[ "$failures" -eq 0 ] || exit 1
echo PASS
