#!/usr/bin/env bash
# One run of the windowed game on a private X server, as a player would see
# it: the window opens, F12 saves a screenshot of what it shows (checked:
# 320x200 and not blank), and closing the window the way a window manager
# does ends the program with status 0.
#
# Usage: xvfb_run.sh SNAPHIT DEMO_DIR SHOT_COPY
#   DEMO_DIR    game files to play with; when it is empty the game shows its
#               message about missing game files and waits for a key
#   SHOT_COPY   where the screenshot is kept for a look afterwards
#
# Every process started here is ended by its PID on the way out. The X server
# listens on its unix socket only and takes a fresh cookie from a private
# authority file.
set -euo pipefail

snaphit=$(realpath "$1")
demo=$2
shot_copy=$3
here=$(cd "$(dirname "$0")" && pwd)

# Debian's Python, the one python3-pil is installed for.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

source "$here/xvfb_lib.sh"
xvfb_require "$python"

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
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
  done
  exit 1
}

# --- a private X server on a free display number ------------------------------
xvfb_start "$work" || fail "no X server could be started"

# --- the game, in a folder of its own -------------------------------------------
mkdir "$work/game"
# With game files the selection screen shows the hand pointer where the
# player put it; the check looks for the two white pixels of the finger's tip
# (hot spot 3,0; rows ..#oo#) under window point 480,300 = pixel 160,100.
pointer_pixels=()
if [ -d "$demo" ] && [ -n "$(ls -A "$demo")" ]; then
  cp -R "$demo"/. "$work/game/"
  pointer_pixels=(160 101 255 255 255 161 101 255 255 255)
  echo "playing on the files of $demo"
else
  echo "no demo files: the game shows its missing-files message"
fi
cd "$work/game"
# The window's remembered settings are the test's own, not the machine's user's.
export XDG_CONFIG_HOME=$work/config
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$snaphit" >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Snap-Hit$' | head -n 1) ||
  fail "the window did not appear"
[ -n "$window" ] || fail "the window did not appear"
timeout 5 xdotool windowfocus --sync "$window" || true

# --- F12: a screenshot of what the player sees -------------------------------------
# The first frames may still be on their way; try until one shows something.
shot=""
for try in $(seq 40); do
  # The pointer over the middle of the picture (mouse units 320,100 at 3x),
  # again each time in case the game put it somewhere as it started.
  xdotool mousemove --window "$window" 480 300
  xdotool key F12
  sleep 0.25
  latest=$(ls snaphit-*.png 2>/dev/null | tail -n 1 || true)
  if [ -n "$latest" ] && "$python" "$here/check_shot.py" "$latest" "${pointer_pixels[@]}" \
      >"$work/check.log" 2>&1; then
    shot=$latest
    break
  fi
done
[ -n "$shot" ] || fail "no screenshot that shows the game: $(cat "$work/check.log" 2>/dev/null)"
cat "$work/check.log"
cp "$shot" "$shot_copy"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on F12, which is the host's key"

# --- closing the window ends the program with status 0 --------------------------------
"$python" "$here/wm_close.py" "$window" || fail "could not send the close request"
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not end when its window was closed"; fi
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "PASS: window, screenshot $shot, closed with status 0"
