#!/usr/bin/env bash
# A game recorded headless, played back in the window (SNAPHIT_REPLAY, SDL's
# dummy drivers): it ends as the headless replay does, with the same game
# files; the same recording with one click moved stops the window with the
# headless replay's message and status 5.
#
# Usage: window_playback.sh SNAPHIT SNAPHIT_RUN DEMO_DIR
set -euo pipefail

snaphit=$(realpath "$1")
runner=$(realpath "$2")
demo=$3
source "$(cd "$(dirname "$0")" && pwd)/../support/lib.sh"
work_dir
copy_demo "$demo" "$work"/{rec,head,win,movedhead,movedwin}

# Quick, with CAM on, up to the first clue: about ten seconds in real time.
printf 'wait 30\nmove 320 100\nwait 5\nclick 400 152\nwait 5\nclick 300 88\nwait 5\nclick 172 170\nwait 60\nclick 520 170\nwait 60\nuntil clueNumber >= 1 within 500\nwait 10\n' >"$work/game.txt"
"$runner" --dir "$work/rec" --record "$work/game.rec" "$work/game.txt" || fail "the recording run failed"
grep -q '"ev":"digest"' "$work/game.rec" || fail "no clue started in the recorded game"
press=$(grep -n '"down":true' "$work/game.rec" | sed -n 3p | cut -d: -f1)  # the Play button
call=$(sed -n "${press}p" "$work/game.rec" | sed 's/,.*//')
sed "${press}i $call,\"ev\":\"move\",\"x\":14,\"y\":7}" "$work/game.rec" >"$work/moved.rec"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config
(cd "$work/win" && exec env SNAPHIT_REPLAY=../game.rec "$snaphit") >"$work/win.log" 2>&1 &
win=$!
started "$win"
(cd "$work/movedwin" && exec env SNAPHIT_REPLAY=../moved.rec "$snaphit") >"$work/movedwin.log" 2>&1 &
movedwin=$!
started "$movedwin"
"$runner" --dir "$work/head" --replay "$work/game.rec" >"$work/head.log" 2>&1 || fail "headless replay: $(cat "$work/head.log")"
status=0
"$runner" --dir "$work/movedhead" --replay "$work/moved.rec" >"$work/movedhead.log" 2>&1 || status=$?
[ "$status" -eq 5 ] || fail "the moved click was not caught headless (status $status)"
win_status=0 movedwin_status=0
reap "$win" || win_status=$?
reap "$movedwin" || movedwin_status=$?

[ "$win_status" -eq 0 ] || fail "the window's replay ended with $win_status: $(cat "$work/win.log")"
for f in "$work/head"/*.snp "$work/head"/snaphit.ovl; do
  cmp "$f" "$work/win/$(basename "$f")" || fail "$(basename "$f") differs between the window and headless"
done
[ "$movedwin_status" -eq 5 ] || fail "the window did not stop the moved click: $(cat "$work/movedwin.log")"
[ "$(sed 's/^snaphit-run: [^:]*: //' "$work/movedhead.log")" = "$(sed 's/^snaphit: [^:]*: //' "$work/movedwin.log")" ] ||
  fail "the messages differ: $(cat "$work/movedhead.log") / $(cat "$work/movedwin.log")"
echo "PASS: played in the window as headless; moved click: $(cat "$work/movedwin.log")"
