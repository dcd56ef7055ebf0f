#!/usr/bin/env bash
# The desktop entry, the metainfo, the man pages and the icons as the build
# made them: valid for their tools, and in step with each other and the
# program.
#
# Usage: files_test.sh BUILT_DIR SOURCE_DIR VERSION
set -u
built=$1 src=$2 version=$3
source "$(cd "$(dirname "$0")" && pwd)/../../tests/support/lib.sh"
require desktop-file-validate appstreamcli groff python3
work_dir

desktop=$built/snaphit.desktop
metainfo=$src/org.snaphit.snaphit.metainfo.xml

if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then fail_later "desktop-file-validate: $out"; fi
# Both of Debian's validators, the pedantic notes included (no network:
# the screenshots' addresses are not fetched).
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)
case $? in
  0) grep -qE '^[EWIP]: ' <<<"$out" && fail_later "appstreamcli validate --pedantic: $out" ;;
  *) fail_later "appstreamcli validate --pedantic: $out" ;;
esac
if command -v appstream-util >/dev/null; then
  out=$(appstream-util validate --nonet "$metainfo" 2>&1) || fail_later "appstream-util validate: $out"
else
  fail_later "appstream-util is not installed (scripts/setup.sh installs it)"
fi

# The entry starts the launcher, shows the icon that is installed and is
# matched to the game's window, whose class SDL takes from the program's name.
grep -qx 'Icon=snaphit' "$desktop" || fail_later "the desktop entry's icon is not snaphit"
grep -qx 'StartupWMClass=snaphit' "$desktop" || fail_later "StartupWMClass is not the game program's name"
grep -q '^Exec=/.*/snaphit-play %f$' "$desktop" || fail_later "Exec is not the launcher's installed path and a file: $(grep ^Exec "$desktop")"
# A game file opened from the file manager comes to the launcher.
grep -qx 'MimeType=application/x-snaphit-game;' "$desktop" || fail_later "the entry does not open game files"
grep -q '<launchable type="desktop-id">snaphit.desktop</launchable>' "$metainfo" ||
  fail_later "the metainfo does not launch snaphit.desktop"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail_later "the metainfo's newest release is $newest, the project is $version"
# The releases are those of the changelog, with their dates, newest first;
# the Debian changelog has an entry for each.
releases=$(grep -oE '<release version="[^"]*" date="[^"]*"' "$metainfo" | sed -E 's/.*version="([^"]*)" date="([^"]*)"/\1 \2/')
changelog=$(sed -nE 's/^## ([0-9][0-9.]*) \(([0-9-]+)\)$/\1 \2/p' "$src/../CHANGELOG.md")
[ "$releases" = "$changelog" ] || fail_later "the metainfo's releases ($releases) are not CHANGELOG.md's ($changelog)"
while read -r release _; do
  grep -qE "^snaphit \($release-[0-9]+\) " "$src/../debian/changelog" || fail_later "debian/changelog has no entry for $release"
done <<<"$changelog"

for page in "$built"/man/*.[16]; do
  out=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$out" ] || fail_later "$(basename "$page"): $out"
  ! grep -q '@[A-Z_]*@' "$page" || fail_later "$(basename "$page") has a placeholder left"
  grep -q "^\.TH [^ ]* [16] .*\"Snap-Hit $version\"" "$page" || fail_later "$(basename "$page"): its heading lacks the version"
done
! grep -q '@[A-Z_]*@' "$built/snaphit-play" "$desktop" || fail_later "a placeholder is left in the launcher or the entry"

# Each PNG is the size its name says, with an alpha channel; the SVG is XML of
# the same art's size.
python3 - "$built/icons" <<'EOF' || fail_later "icons"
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
inc=$work/window_icon.inc
python3 "$src/icons/make_icons.py" --cxx "$inc"
cmp -s "$inc" "$src/../src/hosts/sdl/window_icon.inc" ||
  fail_later "src/hosts/sdl/window_icon.inc is not what make_icons.py --cxx writes: run it again"

finish
