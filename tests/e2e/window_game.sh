#!/usr/bin/env bash
# The windowed game on a private X server, as a player would see and play it
# (xdotool input), in one of two runs:
#
#   window_game.sh shot SNAPHIT DEMO_DIR SHOT_COPY
#     the window opens, F12 saves a screenshot of what it shows (checked:
#     320x200 and not blank) and closing the window the way a window manager
#     does ends the program with status 0. When DEMO_DIR is empty the game
#     shows its message about missing game files and waits for a key.
#     SHOT_COPY is where the screenshot is kept for a look afterwards.
#
#   window_game.sh record SNAPHIT SNAPHIT_RUN DEMO_DIR
#     a game played with SNAPHIT_RECORD on, then replayed headless in a fresh
#     copy of the same files: the replay keeps to every digest of the
#     recording and ends as it did, the files end byte for byte the same, and
#     the same recording with one click moved is caught at the first digest
#     after it.
#
# Every process started here is ended by its PID on the way out. The X server
# listens on its unix socket only and takes a fresh cookie from a private
# authority file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/lib.sh"

mode=${1:-}
case $mode in
  shot) [ $# -eq 4 ] || { echo "usage: window_game.sh shot SNAPHIT DEMO_DIR SHOT_COPY" >&2; exit 2; }
        snaphit=$(realpath "$2") demo=$3 shot_copy=$4 ;;
  record) [ $# -eq 4 ] || { echo "usage: window_game.sh record SNAPHIT SNAPHIT_RUN DEMO_DIR" >&2; exit 2; }
        snaphit=$(realpath "$2") runner=$(realpath "$3") demo=$4 ;;
  *) echo "usage: window_game.sh shot|record ..." >&2; exit 2 ;;
esac

python=$(debian_python)
if [ "$mode" = shot ]; then xvfb_session "$python"; else xvfb_session; fi

# --- the game, in a folder of its own ---------------------------------------------
mkdir "$work/game"
has_files=""
if [ -d "$demo" ] && [ -n "$(ls -A "$demo")" ]; then
  has_files=1
  copy_demo "$demo" "$work/game"
  echo "playing on the files of $demo"
else
  echo "no demo files: the game shows its missing-files message"
fi
cd "$work/game"
# The window's remembered settings are the test's own, not the machine's user's.
export XDG_CONFIG_HOME=$work/config
if [ "$mode" = record ]; then
  # The replays' copies, made before the game starts changing its own.
  copy_demo "$demo" "$work/replayed" "$work/moved" "$work/saved"
  export SNAPHIT_RECORD=game.rec
fi
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$snaphit" >"$work/game.log" 2>&1 &
game_pid=$!
started "$game_pid"
window=$(find_window Snap-Hit) || fail "the window did not appear"

# --- shot: F12 saves what the player sees, closing the window ends the game -------
shotAndClose() {
  # With game files the selection screen shows the hand pointer where the
  # player put it; the check looks for the two white pixels of the finger's
  # tip (hot spot 3,0; rows ..#oo#) under window point 480,300 = pixel 160,100.
  local pointer_pixels=() shot="" latest
  [ -n "$has_files" ] && pointer_pixels=(160 101 255 255 255 161 101 255 255 255)
  # The first frames may still be on their way; try until one shows something.
  for _ in $(seq 40); do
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

  "$python" "$here/wm_close.py" "$window" || fail "could not send the close request"
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not end when its window was closed"; fi
  local status=0
  reap "$game_pid" || status=$?
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
  echo "PASS: window, screenshot $shot, closed with status 0"
}

# --- record: a game played in the window, replayed headless -------------------------
recordAndReplay() {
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
  quit_game "$game_pid"   # Esc, then Esc again to confirm

  local rec=$work/game/game.rec
  grep -q '"ev":"digest"' "$rec" || fail "no clue started in the recorded game"
  grep -q '"ev":"end","by":"program","status":0' "$rec" || fail "the recording has no end of the game's own"

  "$runner" --dir "$work/replayed" --replay "$rec" >"$work/replay.out" 2>&1 ||
    fail "the replay left the recorded path: $(cat "$work/replay.out")"
  for f in "$work/game"/*.snp "$work/game"/snaphit.ovl; do
    cmp "$f" "$work/replayed/$(basename "$f")" || fail "$(basename "$f") differs after the replay"
  done

  # F9's copy replays as far as it goes, on the recorded path.
  [ -f "$work/game/snaphit-0001.rec" ] || fail "F9 wrote no snaphit-0001.rec"
  "$runner" --dir "$work/saved" --replay "$work/game/snaphit-0001.rec" >"$work/saved.out" 2>&1 ||
    fail "F9's recording left the recorded path: $(cat "$work/saved.out")"

  # One click moved: the hit's press goes to the picture's corner.
  local scored press call next status=0
  scored=$(grep -n '"ev":"digest"' "$rec" | grep -v '"score":0,' | head -n 1 | cut -d: -f1)
  [ -n "$scored" ] || fail "no hit in the recorded game"
  press=$(awk -v to="$scored" 'NR < to && /"down":true/ { p = NR } END { print p }' "$rec")
  call=$(sed -n "${press}p" "$rec" | sed 's/,.*//')
  next=$(awk -v from="$press" 'NR > from && /"ev":"digest"|"ev":"end"/ { print NR; exit }' "$rec")
  sed "${press}i $call,\"ev\":\"move\",\"x\":14,\"y\":7}" "$rec" >"$work/moved.rec"
  "$runner" --dir "$work/moved" --replay "$work/moved.rec" >"$work/moved.out" 2>&1 || status=$?
  [ "$status" -eq 5 ] || fail "the moved click was not caught (status $status): $(cat "$work/moved.out")"
  # The moved file has one line more before the digest.
  grep -q "line $((next + 1))\|at its end" "$work/moved.out" ||
    fail "the message does not name the first digest after the click: $(cat "$work/moved.out")"
  echo "PASS: $(grep -c '"ev":"digest"' "$rec") digests replayed, files equal; moved click: $(cat "$work/moved.out")"
}

if [ "$mode" = shot ]; then shotAndClose; else recordAndReplay; fi
