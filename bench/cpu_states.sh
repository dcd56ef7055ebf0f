#!/usr/bin/env bash
# What the windowed game costs the processor in each state, on a private X
# server (Xvfb): the game process's own CPU time (user + system, all its
# threads, from the scheduler's /proc/PID/task/*/schedstat) over a stretch of wall time, per state, next
# to the same figure for the floors, measured in the same run: a bare SDL
# window that only waits for events, and one that also pushes the pointer's
# two rectangles at every motion. The pointer is moved by one chained
# xdotool (one process for the whole stretch) at about 50 moves a second, as
# a quick hand does. Prints one line a state: the figure, its floor, the
# ratio to the floor where the goal is one, and the goal.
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
# The game sounds through a real sound server where PulseAudio is installed,
# as on most desktops; else through SDL's dummy driver.
sound=dummy
if [ "${CPU_STATES_SOUND:-pulseaudio}" = pulseaudio ] && command -v pulseaudio >/dev/null && pulse_start; then sound=pulseaudio; fi

# Nanoseconds on a processor, all threads of the process (the scheduler's
# own count, finer than the clock ticks of /proc/PID/stat).
cpuNs() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# Percent of one core the process spent over `seconds` of wall time.
measure() {
  local pid=$1 c0 c1 t0 t1
  c0=$(cpuNs "$pid"); t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpuNs "$pid"); t1=$(date +%s.%N)
  echo "$c0 $c1 $t0 $t1" | awk '{printf "%.2f", ($2 - $1) / 1e9 / ($4 - $3) * 100}'
}
# One xdotool moving the pointer over the window, back and forth, a move
# every 19 ms plus the move's own time, for `moves` moves.
moverArgs() {
  local window=$1 moves=$2 i=0 x
  while [ "$i" -lt "$moves" ]; do
    for x in 300 340 380 420 460 500 460 420 380 340; do
      printf 'mousemove --window %s %s 250 sleep 0.019 ' "$window" "$x"
    done
    i=$((i + 10))
  done
}
startMoving() {
  # shellcheck disable=SC2046
  xdotool $(moverArgs "$1" $(( (seconds + 5) * 60 ))) >/dev/null 2>&1 &
  mover_pid=$!
  started "$mover_pid"
}
stopMoving() { stop "$mover_pid"; mover_pid=""; }
# Moves a second: one chained xdotool of 100 moves, timed.
moverRate() {
  local t0 t1
  t0=$(date +%s.%N)
  # shellcheck disable=SC2046
  xdotool $(moverArgs "$1" 100) >/dev/null 2>&1
  t1=$(date +%s.%N)
  echo "$t0 $t1" | awk '{printf "%.0f", 100 / ($2 - $1)}'
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# state, figure, floor, goal: a goal of "1.5x" is a ratio to the floor.
report() {
  local ratio
  ratio=$(echo "$2 $3 $4" | awk '{ if ($3 ~ /x$/ && $2 > 0) printf "%.1fx", $1 / $2; else print "" }')
  printf '%-34s %6s%%   floor %5s%%   %6s   goal %s\n' "$1" "$2" "$3" "$ratio" "$4"
}
# With SHOTS_DIR set, F12 before each figure and the shot copied there, to
# see that each state is the one named.
shot() {
  [ -n "${SHOTS_DIR:-}" ] || return 0
  xdotool key F12; sleep 0.3
  local latest; latest=$(ls snaphit-*.png 2>/dev/null | tail -n 1 || true)
  [ -n "$latest" ] && mv "$latest" "$SHOTS_DIR/$1.png"
}

# --- the floors -----------------------------------------------------------------
SDL_VIDEODRIVER=x11 "$floor" >/dev/null 2>&1 &
game_pid=$!
started "$game_pid"
window=$(find_window floor) || fail "the floor's window did not appear"
sleep 1
rate=$(moverRate "$window")
floorStill=$(measure "$game_pid")
startMoving "$window"
floorMoving=$(measure "$game_pid")
stopMoving
stop "$game_pid"; game_pid=""
SDL_VIDEODRIVER=x11 "$floor" rects >/dev/null 2>&1 &
game_pid=$!
started "$game_pid"
window=$(find_window floor-rects) || fail "the rectangles floor's window did not appear"
sleep 1
startMoving "$window"
floorRects=$(measure "$game_pid")
stopMoving
stop "$game_pid"; game_pid=""
echo "sound: $sound; pointer moves: one chained xdotool, $rate moves a second; floors: waiting $floorStill% still," \
  "$floorMoving% moving; pushing the pointer's rectangles $floorRects% moving"

# --- the game ---------------------------------------------------------------------
copy_demo "$demo" "$work/game" && cd "$work/game"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=$sound "$snaphit" >"$work/game.log" 2>&1 &
game_pid=$!
started "$game_pid"
window=$(find_window Snap-Hit) || fail "the window did not appear"
# Home screen: the pointer is parked over the list, then still.
xdotool mousemove --window "$window" 480 300
sleep 2
shot home
report "home screen, still" "$(measure "$game_pid")" "$floorStill" "0.2%"
startMoving "$window"
report "home screen, pointer moving" "$(measure "$game_pid")" "$floorRects" "1.5x"
stopMoving
# The information pages (the button right of the high scores), a wait.
click "$window" 549 510
sleep 2
shot info
report "information page, still" "$(measure "$game_pid")" "$floorStill" "0.2%"
xdotool key Escape; sleep 1
click "$window" 549 510; sleep 1; xdotool key Escape; sleep 1
# Play: the level's introduction waits for a click, then the clues run.
click "$window" 260 510
sleep 3
shot intro
report "intro \"Click to go on\" wait, still" "$(measure "$game_pid")" "$floorStill" "0.3%"
# On through the prompts until the clues run: a click on the picture goes on
# at a prompt (the prompt's own box is where Close Game is during play).
for _ in 1 2 3 4; do click "$window" 300 240; sleep 1.5; done
xdotool mousemove --window "$window" 300 240   # over the picture, still
sleep 1
shot clue
report "a clue running, pointer still" "$(measure "$game_pid")" "$floorStill" "0.5%"
startMoving "$window"
report "a clue running, pointer moving" "$(measure "$game_pid")" "$floorRects" "1.5x"
stopMoving
