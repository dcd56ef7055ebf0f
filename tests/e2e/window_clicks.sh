#!/usr/bin/env bash
# Clicks in the real window (Xvfb, xdotool) with the hand beside the range
# the game holds its pointer in, on a game whose clues all ask the picture's
# left half: at the "Click to" prompt a click on the picture goes on; during
# a clue clicks over the side panel cost no pin; a click on the left half
# hits, three on the right half lose the clue and a pin. The run is recorded
# (SNAPHIT_RECORD) and its recording replays headless without drift.
#
# Usage: window_clicks.sh SNAPHIT SNAPHIT_RUN SNAPHIT_WEB_FIXTURE
# Every process started here is ended by its PID on the way out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/lib.sh"
[ $# -eq 3 ] || { echo "usage: window_clicks.sh SNAPHIT SNAPHIT_RUN SNAPHIT_WEB_FIXTURE" >&2; exit 2; }
snaphit=$(realpath "$1") runner=$(realpath "$2") make_fixture=$(realpath "$3")
python=$(debian_python)
xvfb_session "$python"

mkdir "$work/game"
"$make_fixture" "$work/game" halves || fail "the fixture could not be written"
copy_demo "$work/game" "$work/replayed"
cd "$work/game"
export XDG_CONFIG_HOME=$work/config
SNAPHIT_RECORD=game.rec SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$snaphit" >"$work/game.log" 2>&1 &
game_pid=$!
started "$game_pid"
window=$(find_window Snap-Hit) || fail "the window did not appear"

# The window opens at 3x: mouse units (x, y) are window point (1.5 x, 3 y).
# A clue runs out in a few seconds, so each run of clicks is one xdotool
# with its pauses inside: a loaded machine slows starting a process far more
# than it slows a sleep.
clicks=()
click() {
  clicks+=(mousemove --window "$window" "$(($1 * 3 / 2))" "$(($2 * 3))" click 1 sleep "${3:-0.4}")
}
sleep 1.5
click 224 152 0.6      # Sound off: the tones would hold the game up
click 173 170 2        # Play: the level's text and its prompt
click 200 80 2         # on the picture, not on the prompt: the first clue
for _ in 1 2 3; do click 520 40; done   # over the side panel
click 80 120 2         # the left half: a hit, the second clue
for _ in 1 2 3; do click 330 60 0.6; done  # the right half: three misses
xdotool "${clicks[@]}"
sleep 1.5
quit_game "$game_pid"   # Esc, then Esc again to confirm

# The clue starts as the recording's digests have them: clue 1 after the
# prompt, clue 2 scored with three pins, clue 3 with one pin less.
rec=$work/game/game.rec
"$python" - "$rec" >"$work/digests.log" 2>&1 <<'EOF' || fail "the game did not go as clicked: $(cat "$work/digests.log")"
import json, sys
digests = {}
for line in open(sys.argv[1]):
    ev = json.loads(line)
    state = ev.get("state", {})
    if ev.get("ev") == "digest" and state.get("clueNumber", 0) > 0:
        digests.setdefault(state["clueNumber"], state)
print("clue starts:", [(n, d["score"], d["pinsLeft"]) for n, d in sorted(digests.items())])
assert 1 in digests, "no clue after the click on the picture at the prompt"
assert digests[1]["pinsLeft"] == 3, "a pin was gone at the first clue"
assert 2 in digests and digests[2]["score"] > 0, "the click on the asked thing did not hit"
assert digests[2]["pinsLeft"] == 3, "the clicks over the side panel cost a pin"
assert 3 in digests and digests[3]["pinsLeft"] == 2, "three misses did not cost a pin"
assert digests[3]["score"] == digests[2]["score"], "a miss scored"
EOF
cat "$work/digests.log"

"$runner" --dir "$work/replayed" --replay "$rec" >"$work/replay.log" 2>&1 ||
  fail "the replay left the recorded path: $(cat "$work/replay.log")"
echo "PASS: prompt, side panel, hit and misses as clicked; the recording replays headless"
