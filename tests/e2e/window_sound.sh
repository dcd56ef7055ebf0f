#!/usr/bin/env bash
# The windowed game with a real sound server (PulseAudio, a null sink) never
# waits on it: a clue is played for a while, its marker sounding a tone every
# 24 ticks and the sound device closing in the silences between, and the
# game's own recording (SNAPHIT_RECORD) shows that the play loop read the
# clock at least every 3 ticks all along (a game that waited on the sound
# system would jump a dozen ticks at a time).
#
# Usage: window_sound.sh SNAPHIT DEMO_DIR
#
# Every process started here (the X server, the sound server, the game) is
# ended by its PID on the way out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/lib.sh"
[ $# -eq 2 ] || { echo "usage: window_sound.sh SNAPHIT DEMO_DIR" >&2; exit 2; }
snaphit=$(realpath "$1")
demo=$2
xvfb_require pulseaudio pactl

work_dir
fail_shows='*.log'
xvfb_start || fail "no X server could be started"
pulse_start || fail "no sound server could be started: $(cat "$work/pulse.out" "$work/pulse.txt" 2>/dev/null)"

copy_demo "$demo" "$work/game"
cd "$work/game"
export XDG_CONFIG_HOME=$work/config SNAPHIT_RECORD=game.rec
SDL_VIDEODRIVER=x11 "$snaphit" >"$work/game.log" 2>&1 &
game_pid=$!
started "$game_pid"
window=$(find_window Snap-Hit) || fail "the window did not appear"

# The window opens at 3x: a window point is mouse units x 1.5, y 3.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-0.5}"; }
sleep 1.5
click 450 264          # Quick
click 258 510 2        # Play; the level's text
# Its prompt, until the first clue has started (the recording is flushed at
# every clue's start).
for _ in $(seq 20); do
  grep -qs '"ev":"digest"' game.rec && break
  click 780 510 1
done
grep -qs '"ev":"digest"' game.rec || fail "no clue started"
sleep "${SOUND_SECONDS:-8}"  # the clue runs, its marker ticking
quit_game "$game_pid"   # Esc, then Esc again to confirm
grep -q "playing without sound" "$work/game.log" && fail "the game found no sound device: $(cat "$work/game.log")"

# The clock reads from the first clue's start until the first key (the Esc).
rec=$work/game/game.rec
awk '
  /"ev":"digest"/ { inClue = 1 }
  /"ev":"key"/ { exit }
  inClue && /"ev":"tick"/ {
    match($0, /"tick":-?[0-9]+/); t = substr($0, RSTART + 7, RLENGTH - 7) + 0
    if (seen && t - last > worst) worst = t - last
    last = t; seen = 1; reads++
  }
  END { printf "%d %d\n", reads, worst }' "$rec" >"$work/reads.txt"
read -r reads worst <"$work/reads.txt"
[ "$reads" -gt 100 ] || fail "only $reads clock reads during the clue"
[ "$worst" -le 3 ] || fail "the clock jumped $worst ticks between two reads during the clue"
echo "PASS: $reads clock reads during the clue, never more than $worst ticks apart, with PulseAudio"
