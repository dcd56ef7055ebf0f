#!/usr/bin/env bash
# What the windowed game costs the processor in each state, on a private X
# server (Xvfb): the game process's CPU time (every thread, also those that
# ended in the stretch: see percentOf) over a stretch of wall time, per
# state, next to the same figure
# for the floors, measured in the same run: a bare SDL window that only
# waits for events, and one that also pushes the pointer's two rectangles at
# every motion. With PulseAudio, the sound server's CPU beyond its own idle
# cost (measured while only the floors ran, which use no sound) is given
# beside each state: what the game costs it as its client. The pointer is
# moved by one chained xdotool (one process for the whole stretch) at about
# 50 moves a second, as a quick hand does. Prints one line a state: the
# figure, its floor, the ratio to the floor where the goal is one, the
# server's extra, and the goal with whether it was met.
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

hz=$(getconf CLK_TCK)
# Clock ticks on a processor of the whole process: user + system time of
# every thread it ever had (the fields after the command's closing bracket).
cpuTicks() { sed 's/.*) //' /proc/"$1"/stat 2>/dev/null | awk '{ print $12 + $13 }'; }
# Each thread alive now, "id nanoseconds" on a processor (schedstat).
threadNs() {
  local t ns rest
  for t in /proc/"$1"/task/*; do
    read -r ns rest <"$t/schedstat" 2>/dev/null && echo "${t##*/} $ns"
  done
}
# Percent of one core the process `pid` spent over the interval: from the
# threads' own nanosecond counts, which is exact, when no thread ended and
# the whole process's count (which holds the threads that ended too, but in
# clock ticks: utime and stime each rounded down, so up to 2 ticks off)
# says no more went elsewhere; otherwise from the whole process's count.
# `ns0`/`ns1`: threadNs at each end, `c0`/`c1`: cpuTicks, `wall` seconds.
percentOf() {
  printf '%s\n--\n%s\n' "$1" "$2" | awk -v c0="$3" -v c1="$4" -v wall="$5" -v hz="$hz" '
    $1 == "--" { second = 1; next }
    !second { start[$1] = $2; next }
    { exact += $2 - ($1 in start ? start[$1] : 0); seen[$1] = 1 }
    END {
      for (t in start) if (!(t in seen)) ended = 1
      coarse = (c1 - c0) / hz
      exact /= 1e9
      use = (ended || coarse - exact > 2 / hz) ? coarse : exact
      printf "%.2f", use / wall * 100 }'
}
# Percent of one core the process `pid` spent over `seconds` of wall time,
# in `figure`; with a sound server, its percent in `server` (else 0).
measure() {
  local pid=$1 c0 c1 n0 n1 s0=0 s1=0 m0="" m1="" t0 t1 wall
  c0=$(cpuTicks "$pid"); n0=$(threadNs "$pid")
  if [ -n "${pulse_pid:-}" ]; then s0=$(cpuTicks "$pulse_pid"); m0=$(threadNs "$pulse_pid"); fi
  t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpuTicks "$pid"); n1=$(threadNs "$pid")
  if [ -n "${pulse_pid:-}" ]; then s1=$(cpuTicks "$pulse_pid"); m1=$(threadNs "$pulse_pid"); fi
  t1=$(date +%s.%N)
  wall=$(echo "$t0 $t1" | awk '{ print $2 - $1 }')
  figure=$(percentOf "$n0" "$n1" "$c0" "$c1" "$wall")
  server=$(percentOf "$m0" "$m1" "$s0" "$s1" "$wall")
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
# state, floor, goal, after a measure(): a goal of "1.3x" is a ratio to the
# floor, "+0.1" points over it, a plain number a share of a core for the
# game and as much again for the server's extra.
report() {
  local extra ratio verdict
  extra=$(echo "$server $serverIdle" | awk '{ d = $1 - $2; printf "%.2f", (d > 0 ? d : 0) }')
  ratio=$(echo "$figure $2 $3" | awk '{ if ($3 ~ /x$/ && $2 > 0) printf "%.2fx", $1 / $2; else print "" }')
  verdict=$(echo "$figure $2 $3 $extra" | awk '{
    if ($3 ~ /x$/) met = $2 > 0 && $1 / $2 <= $3 + 0
    else if ($3 ~ /^\+/) met = $1 <= $2 + $3
    else met = $1 <= $3 && $4 <= $3
    print met ? "met" : "not met" }')
  printf '%-34s %6s%%   floor %5s%%   %6s   server +%5s%%   goal %-5s %s\n' "$1" "$figure" "$2" "$ratio" "$extra" "$3" "$verdict"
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
measure "$game_pid"; floorStill=$figure serverIdle=$server
startMoving "$window"
measure "$game_pid"; floorMoving=$figure
stopMoving
stop "$game_pid"; game_pid=""
SDL_VIDEODRIVER=x11 "$floor" rects >/dev/null 2>&1 &
game_pid=$!
started "$game_pid"
window=$(find_window floor-rects) || fail "the rectangles floor's window did not appear"
sleep 1
startMoving "$window"
measure "$game_pid"; floorRects=$figure
stopMoving
stop "$game_pid"; game_pid=""
echo "sound: $sound; pointer moves: one chained xdotool, $rate moves a second; floors: waiting $floorStill% still," \
  "$floorMoving% moving; pushing the pointer's rectangles $floorRects% moving; the sound server idle $serverIdle%;" \
  "$seconds s a figure, whole processes"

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
measure "$game_pid"; report "home screen, still" "$floorStill" "+0.1"
startMoving "$window"
measure "$game_pid"; report "home screen, pointer moving" "$floorRects" "1.3x"
stopMoving
# The information pages (the button right of the high scores), a wait.
click "$window" 549 510
sleep 2
shot info
measure "$game_pid"; report "information page, still" "$floorStill" "+0.1"
xdotool key Escape; sleep 1
click "$window" 549 510; sleep 1; xdotool key Escape; sleep 1
# Play: the level's introduction waits for a click, then the clues run.
click "$window" 260 510
sleep 3
shot intro
measure "$game_pid"; report "intro \"Click to go on\" wait, still" "$floorStill" "+0.1"
# On through the prompts until the clues run: a click on the picture goes on
# at a prompt (the prompt's own box is where Close Game is during play).
for _ in 1 2 3 4; do click "$window" 300 240; sleep 1.5; done
xdotool mousemove --window "$window" 300 240   # over the picture, still
sleep 1
shot clue
measure "$game_pid"; report "a clue running, pointer still" "$floorStill" "0.3"
# The demo's first clue runs out about 20 s after it is asked, with the
# sounds and flashes of a lost clue, a state of its own; the next clue runs
# for about half a minute. The moving pointer is measured in that one.
sleep 15
shot clue-next
startMoving "$window"
measure "$game_pid"; report "a clue running, pointer moving" "$floorRects" "1.3x"
stopMoving
