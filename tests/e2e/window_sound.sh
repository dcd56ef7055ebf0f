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
xvfb_session pulseaudio pactl
pulse_start || fail "no sound server could be started: $(cat "$work/pulse.out" "$work/pulse.txt" 2>/dev/null)"

# One try: a fresh copy of the demo, a clue played for a while, the worst gap
# between two clock reads from the clue's start to the first key (the Esc).
# Sets reads and worst.
play_clue() {
  local try=$1 game=$work/game-$1
  copy_demo "$demo" "$game"
  cd "$game"
  XDG_CONFIG_HOME=$work/config SNAPHIT_RECORD=game.rec SDL_VIDEODRIVER=x11 \
    "$snaphit" >"$work/game-$try.log" 2>&1 &
  game_pid=$!
  started "$game_pid"
  window=$(find_window Snap-Hit) || fail "the window did not appear"
  sleep 1.5
  click 450 264          # Quick
  click 258 510 2        # Play; the level's text
  # Its prompt, until the first clue has started (the recording is flushed at
  # every clue's start). A click on the picture goes on at a prompt and is at
  # worst a miss once the clue runs; the prompt's own box lies where the side
  # panel's Close Game is during play, which would end the clue.
  for _ in $(seq 20); do
    grep -qs '"ev":"digest"' game.rec && break
    click 300 240 1
  done
  grep -qs '"ev":"digest"' game.rec || fail "no clue started"
  sleep "${SOUND_SECONDS:-8}"  # the clue runs, its marker ticking
  quit_game "$game_pid"   # Esc, then Esc again to confirm
  grep -q "playing without sound" "$work/game-$try.log" &&
    fail "the game found no sound device: $(cat "$work/game-$try.log")"
  cd "$work"
  awk '
    /"ev":"digest"/ { inClue = 1 }
    /"ev":"key"/ { exit }
    inClue && /"ev":"tick"/ {
      match($0, /"tick":-?[0-9]+/); t = substr($0, RSTART + 7, RLENGTH - 7) + 0
      if (seen && t - last > worst) worst = t - last
      last = t; seen = 1; reads++
    }
    END { printf "%d %d\n", reads, worst + 0 }' "$game/game.rec" >"$work/reads-$try.txt"
  read -r reads worst <"$work/reads-$try.txt"
  # What the try recorded, shown if the test fails.
  grep -o '"ev":"[a-z]*"' "$game/game.rec" | sort | uniq -c >"$work/events-$try.log" || true
}

# The window opens at 3x: a window point is mouse units x 1.5, y 3.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-0.5}"; }

# A game that waits on the sound system stalls every couple of seconds, in
# every try; a loaded machine may starve one try for a moment, or slow its
# clicks so that the clue is cut short. So the best of up to three tries
# decides.
tries=""
for try in 1 2 3; do
  play_clue "$try"
  tries="$tries $reads reads/worst gap $worst;"
  [ "$reads" -gt 100 ] && [ "$worst" -le 3 ] && break
done
[ "$reads" -gt 100 ] || fail "too few clock reads during the clue in every try:$tries"
[ "$worst" -le 3 ] || fail "the clock jumped more than 3 ticks between two reads during the clue in every try:$tries"
echo "PASS: $reads clock reads during the clue, never more than $worst ticks apart, with PulseAudio (tries:$tries)"
