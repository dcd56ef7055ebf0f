#!/usr/bin/env bash
# A game played in the real window on a private X server (xdotool input)
# with SNAPHIT_RECORD on, then replayed headless in a fresh copy of the
# same files: the replay keeps to every digest of the recording and ends as
# it did, the files end byte for byte the same, and the same recording with
# one click moved is caught at the first digest after it.
#
# Usage: window_replay.sh SNAPHIT SNAPHIT_RUN DEMO_DIR
# Every process started here is ended by its PID on the way out.
set -euo pipefail

snaphit=$(realpath "$1")
runner=$(realpath "$2")
demo=$3
source "$(cd "$(dirname "$0")/../e2e" && pwd)/xvfb_lib.sh"
xvfb_require

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/game.log" ] && cat "$work/game.log"
  exit 1
}

xvfb_start "$work" || fail "no X server could be started"
for d in played replayed moved saved; do mkdir "$work/$d" && cp -R "$demo"/. "$work/$d/"; done

cd "$work/played"
export XDG_CONFIG_HOME=$work/config
SNAPHIT_RECORD=game.rec SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$snaphit" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Snap-Hit$' | head -n 1) ||
  fail "the window did not appear"
timeout 5 xdotool windowfocus --sync "$window" || true

# The window opens at 3x: a window point is mouse units x 1.5, y 3.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-0.5}"; }
sleep 1.5
click 600 456          # CAM on
click 450 264          # Quick
click 258 510 2        # Play; the level's text
click 780 510 3        # its prompt: the first clue
xdotool click 1        # where CAM pulled the pointer
sleep 3
xdotool key F9         # the game so far into snaphit-0001.rec
xdotool click 1
sleep 2
click 21 21 1          # misses in the picture's corners
click 612 21 1
# Esc asks to quit and Esc again confirms, in the game and on the home screen.
for _ in $(seq 8); do
  kill -0 "$game_pid" 2>/dev/null || break
  xdotool key Escape
  sleep 0.7
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
wait "$game_pid" || fail "the game ended with status $?"
game_pid=""

rec=$work/played/game.rec
grep -q '"ev":"digest"' "$rec" || fail "no clue started in the recorded game"
grep -q '"ev":"end","by":"program","status":0' "$rec" || fail "the recording has no end of the game's own"

"$runner" --dir "$work/replayed" --replay "$rec" >"$work/replay.log" 2>&1 ||
  fail "the replay left the recorded path: $(cat "$work/replay.log")"
for f in "$work/played"/*.snp "$work/played"/snaphit.ovl; do
  cmp "$f" "$work/replayed/$(basename "$f")" || fail "$(basename "$f") differs after the replay"
done

# F9's copy replays as far as it goes, on the recorded path.
[ -f "$work/played/snaphit-0001.rec" ] || fail "F9 wrote no snaphit-0001.rec"
"$runner" --dir "$work/saved" --replay "$work/played/snaphit-0001.rec" >"$work/saved.log" 2>&1 ||
  fail "F9's recording left the recorded path: $(cat "$work/saved.log")"

# One click moved: the hit's press goes to the picture's corner.
scored=$(grep -n '"ev":"digest"' "$rec" | grep -v '"score":0,' | head -n 1 | cut -d: -f1)
[ -n "$scored" ] || fail "no hit in the recorded game"
press=$(awk -v to="$scored" 'NR < to && /"down":true/ { p = NR } END { print p }' "$rec")
call=$(sed -n "${press}p" "$rec" | sed 's/,.*//')
next=$(awk -v from="$press" 'NR > from && /"ev":"digest"|"ev":"end"/ { print NR; exit }' "$rec")
sed "${press}i $call,\"ev\":\"move\",\"x\":14,\"y\":7}" "$rec" >"$work/moved.rec"
status=0
"$runner" --dir "$work/moved" --replay "$work/moved.rec" >"$work/moved.log" 2>&1 || status=$?
[ "$status" -eq 5 ] || fail "the moved click was not caught (status $status): $(cat "$work/moved.log")"
# The moved file has one line more before the digest.
grep -q "line $((next + 1))\|at its end" "$work/moved.log" ||
  fail "the message does not name the first digest after the click: $(cat "$work/moved.log")"
echo "PASS: $(grep -c '"ev":"digest"' "$rec") digests replayed, files equal; moved click: $(cat "$work/moved.log")"
