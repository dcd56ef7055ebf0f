#!/usr/bin/env bash
# The game files' type and the desktop entry in a scratch XDG data folder:
# xdg-mime names the type of a demo game file by its name and of a renamed
# one by its header, not of another file, and gives the desktop entry as the
# type's program.
#
# Usage: mime_test.sh PACKAGING_OUT_DIR DEMO_DIR
set -u
out=$1
demo=$2
for t in xdg-mime update-mime-database update-desktop-database gio; do
  command -v "$t" >/dev/null || { echo "SKIP: $t missing (scripts/setup.sh installs it)"; exit 77; }
done
source "$(cd "$(dirname "$0")" && pwd)/../../tests/support/lib.sh"
work_dir
mkdir -p "$work/data/mime/packages" "$work/data/applications" "$work/config" "$work/files"
cp "$out/snaphit.xml" "$work/data/mime/packages/"
cp "$out/snaphit.desktop" "$work/data/applications/"
XDG_DATA_HOME="$work/data" update-mime-database "$work/data/mime" || fail_later "update-mime-database refused the type"
update-desktop-database "$work/data/applications" 2>/dev/null || fail_later "update-desktop-database failed"
cp "$demo/quick.snp" "$work/files/quick.snp"
cp "$demo/quick.snp" "$work/files/from-a-mail.bin"
cp "$demo/snaphit.ovl" "$work/files/overlay.bin"

# As a GNOME desktop asks (through gio, which reads the scratch folder).
xdg() {
  env -i PATH=/usr/bin:/bin HOME="$work" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/data:/usr/share" \
    XDG_CONFIG_HOME="$work/config" XDG_CURRENT_DESKTOP=GNOME xdg-mime "$@"
}
while IFS='|' read -r file want; do
  got=$(xdg query filetype "$work/files/$file")
  [ "$got" = "$want" ] || fail_later "xdg-mime query filetype $file: '$got', not '$want'"
done <<'TABLE'
quick.snp|application/x-snaphit-game
from-a-mail.bin|application/x-snaphit-game
overlay.bin|application/octet-stream
TABLE
got=$(xdg query default application/x-snaphit-game)
[ "$got" = snaphit.desktop ] || fail_later "xdg-mime query default: '$got', not snaphit.desktop"
finish
