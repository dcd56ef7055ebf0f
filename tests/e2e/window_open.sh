#!/usr/bin/env bash
# A game file opened with the window (a double click: snaphit FILE.snp) on a
# private X server: it is copied into the game's folder under a free name
# when a file there of its name has other bytes, never over it, and the game
# starts with it highlighted in the list (an F12 screenshot shows which row
# is); opened again it is not copied twice; a file the game would not play
# is refused with the reason and nothing is copied.
#
# Usage: window_open.sh SNAPHIT DEMO_DIR GAME_FILE
#   GAME_FILE a game whose titles ("Web Test 1".."4") sort after the demo's
#             ("Grand Tour", "Quick 1".."4"): its first entry is row 6 of 9.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/lib.sh"
snaphit=$(realpath "$1") demo=$2 given_game=$3
python=$(debian_python)
xvfb_session "$python"
export XDG_CONFIG_HOME=$work/config

copy_demo "$demo" "$work/game"
mkdir "$work/mail"
# Named as a demo file is, with other bytes.
cp "$given_game" "$work/mail/quick.snp"
cd "$work/game"

# The highlighted row (1..7) of the list on the newest screenshot, or 0.
highlighted_row() {
  "$python" - "$1" <<'PY'
import sys
from PIL import Image
s = Image.open(sys.argv[1]).convert("RGB")
ink = (65, 65, 65)  # colour 5, the highlighted title's
rows = [r for r in range(7)
        if sum(s.getpixel((x, y)) == ink for x in range(80, 231) for y in range(74 + 9 * r, 82 + 9 * r)) > 20]
print(rows[0] + 1 if len(rows) == 1 else 0)
PY
}

# open FILE ROW: the game started on FILE shows ROW highlighted, then closes.
open_and_look() {
  local file=$1 want=$2 row=0 shot
  rm -f snaphit-*.png
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$snaphit" "$file" >"$work/game.log" 2>&1 &
  game_pid=$!
  started "$game_pid"
  window=$(find_window Snap-Hit) || fail "the window did not appear"
  for _ in $(seq 40); do
    xdotool mousemove --window "$window" 10 10 key F12
    sleep 0.25
    shot=$(ls snaphit-*.png 2>/dev/null | tail -n 1 || true)
    [ -n "$shot" ] && row=$(highlighted_row "$shot") && [ "$row" -ne 0 ] && break
  done
  [ "$row" = "$want" ] || fail_later "opened $file: row $row highlighted, not row $want"
  rm -f snaphit-*.png
  "$python" "$here/wm_close.py" "$window" || fail "could not send the close request"
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  reap "$game_pid" || fail "the game ended with status $?"
}

open_and_look "$work/mail/quick.snp" 6
cmp -s "$demo/quick.snp" quick.snp || fail_later "the folder's quick.snp was replaced"
cmp -s "$given_game" quick1.snp || fail_later "the opened file is not in the folder as quick1.snp"
# Already there: not copied again.
open_and_look "$work/mail/quick.snp" 6
[ ! -e quick2.snp ] || fail_later "the same file was copied twice"

# A file the game would not play: said, nothing copied, no window.
head -c 100 "$given_game" >"$work/mail/broken.snp"
before=$(ls | sort)
status=0
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$snaphit" "$work/mail/broken.snp" >"$work/broken.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail_later "a broken file: status $status, not 1"
grep -q "broken.snp: not a game file Snap-Hit plays" "$work/broken.log" || fail_later "a broken file: $(cat "$work/broken.log")"
[ "$(ls | sort)" = "$before" ] || fail_later "a broken file changed the folder"
finish
