#!/usr/bin/env bash
# What the windowed game costs the processor in each state, on a private X
# server (Xvfb): the game process's own CPU time (user + system, all its
# threads, from /proc/PID/stat) over a stretch of wall time, per state, next
# to the same figure for a bare SDL program that only waits for events (the
# floor). Prints one line a state: the figure, the floor, the goal.
#
# Usage: cpu_states.sh SNAPHIT FLOOR_PROGRAM DEMO_DIR [SECONDS]
# SNAPHIT_PRESENT=renderer measures the SDL renderer path instead.
# Every process started here is ended by its PID. The figures are noisy on a
# shared machine; run twice and read the lower.
set -euo pipefail
snaphit=$(realpath "$1")
floor=$(realpath "$2")
demo=$(realpath "$3")
seconds=${4:-8}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/lib.sh"
xvfb_require

work_dir
game_pid="" mover_pid=""
xvfb_start || fail "no X server could be started"

hz=$(getconf CLK_TCK)
cpuTicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Percent of one core the process spent over `seconds` of wall time.
measure() {
  local pid=$1 c0 c1 t0 t1
  c0=$(cpuTicks "$pid"); t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpuTicks "$pid"); t1=$(date +%s.%N)
  echo "$c0 $c1 $t0 $t1 $hz" | awk '{printf "%.1f", ($2 - $1) / $5 / ($4 - $3) * 100}'
}
# Moves the pointer over the window every 20 ms, back and forth.
startMoving() {
  local window=$1
  ( while true; do
      for x in 300 340 380 420 460 500 460 420 380 340; do
        xdotool mousemove --window "$window" "$x" 250; sleep 0.02
      done
    done ) >/dev/null 2>&1 &
  mover_pid=$!
  started "$mover_pid"
}
stopMoving() { stop "$mover_pid"; mover_pid=""; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
report() { printf '%-34s %6s%%   floor %5s%%   goal %s\n' "$1" "$2" "$3" "$4"; }
# With SHOTS_DIR set, F12 before each figure and the shot copied there, to
# see that each state is the one named.
shot() {
  [ -n "${SHOTS_DIR:-}" ] || return 0
  xdotool key F12; sleep 0.3
  local latest; latest=$(ls snaphit-*.png 2>/dev/null | tail -n 1 || true)
  [ -n "$latest" ] && mv "$latest" "$SHOTS_DIR/$1.png"
}

# --- the floor: a window that waits for events and draws nothing --------------
SDL_VIDEODRIVER=x11 "$floor" >/dev/null 2>&1 &
game_pid=$!
started "$game_pid"
window=$(find_window floor) || fail "the floor's window did not appear"
sleep 1
floorStill=$(measure "$game_pid")
startMoving "$window"
floorMoving=$(measure "$game_pid")
stopMoving
stop "$game_pid"; game_pid=""

# --- the game ---------------------------------------------------------------------
copy_demo "$demo" "$work/game" && cd "$work/game"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$snaphit" >"$work/game.log" 2>&1 &
game_pid=$!
started "$game_pid"
window=$(find_window Snap-Hit) || fail "the window did not appear"
# Home screen: the pointer is parked over the list, then still.
xdotool mousemove --window "$window" 480 300
sleep 2
shot home
report "home screen, still" "$(measure "$game_pid")" "$floorStill" "0.5%"
startMoving "$window"
report "home screen, pointer moving" "$(measure "$game_pid")" "$floorMoving" "2%"
stopMoving
# The information pages (the button right of the high scores), a wait.
click "$window" 549 510
sleep 2
shot info
report "information page, still" "$(measure "$game_pid")" "$floorStill" "0.5%"
xdotool key Escape; sleep 1
click "$window" 549 510; sleep 1; xdotool key Escape; sleep 1
# Play: the level's introduction waits for a click, then the clues run.
click "$window" 260 510
sleep 3
shot intro
report "game start / intro wait, still" "$(measure "$game_pid")" "$floorStill" "0.5%"
# The click-to-go-on box (bottom right) until the clues run; a click
# elsewhere would be under the desktop arrow and not the game's.
for _ in 1 2 3 4; do click "$window" 790 510; sleep 1.5; done
xdotool mousemove --window "$window" 300 240   # over the picture, still
sleep 1
shot clue
report "a clue running, pointer still" "$(measure "$game_pid")" "$floorStill" "2%"
startMoving "$window"
report "a clue running, pointer moving" "$(measure "$game_pid")" "$floorMoving" "2%"
stopMoving
