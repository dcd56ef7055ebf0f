#!/usr/bin/env bash
# What a recording or a replay may touch, in the window (SDL's dummy
# drivers) and headless:
# - SNAPHIT_RECORD and --record refuse a name that exists (a file, a link,
#   a dangling link), leaving it and what it points to as they were;
# - a replay of a recording that cleared the all-time table leaves the
#   folder's overlay as it was, and SNAPHIT_REPLAY_RESULTS / --results get
#   the cleared copy;
# - a recording with a line far beyond the reader's cap, under an
#   address-space limit, is refused with its line number, not aborted.
#
# Usage: window_files.sh SNAPHIT SNAPHIT_RUN DEMO_DIR [sanitized]
set -euo pipefail

snaphit=$(realpath "$1")
runner=$(realpath "$2")
demo=$3
sanitized=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config

# A folder of the demo whose all-time table holds one entry, so that
# clearing it is a change.
demo_copy() {
  mkdir "$1" && cp -R "$demo"/. "$1/"
  printf 'QUICKAnna     500 123 700' | dd of="$1/snaphit.ovl" bs=1 seek=32 conv=notrunc status=none
}
for d in rec win head; do demo_copy "$work/$d"; done
cp "$work/win/snaphit.ovl" "$work/start.ovl"

# --- names that exist -------------------------------------------------------------
echo keep >"$work/elsewhere.txt"
echo 'an older recording' >"$work/rec/taken.rec"
ln -s "$work/elsewhere.txt" "$work/rec/link.rec"
ln -s "$work/nowhere.txt" "$work/rec/dangling.rec"
printf 'wait 5\nkey x\n' >"$work/short.txt"
for name in taken.rec link.rec dangling.rec; do
  status=0
  # A window that opened would wait for input for ever: a refusal comes at once.
  (cd "$work/rec" && SNAPHIT_RECORD=$name timeout 20 "$snaphit") >"$work/out.log" 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "SNAPHIT_RECORD=$name: status $status: $(cat "$work/out.log")"
  grep -q "cannot record into $name: it exists already" "$work/out.log" || fail "SNAPHIT_RECORD=$name: $(cat "$work/out.log")"
  status=0
  "$runner" --dir "$work/rec" --record "$work/rec/$name" "$work/short.txt" >"$work/out.log" 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "--record $name: status $status: $(cat "$work/out.log")"
done
[ "$(cat "$work/rec/taken.rec")" = 'an older recording' ] || fail "taken.rec was changed"
[ "$(cat "$work/elsewhere.txt")" = keep ] || fail "the link's target was changed"
[ ! -e "$work/nowhere.txt" ] || fail "the dangling link's target was created"

# --- a replay plays on copies -----------------------------------------------------
printf 'wait 30\nclick 270 170\nwait 20\nclick 440 164\nwait 10\nclick 440 164\nwait 10\nclick 540 8\nwait 2\nclick 540 8\nwait 10\nkey esc\nwait 20\nkey esc\nwait 10\nkey esc\nwait 20\n' >"$work/clear.txt"
"$runner" --dir "$work/rec" --record "$work/clear.rec" "$work/clear.txt" || fail "the recording run failed"
cmp -s "$work/rec/snaphit.ovl" "$work/start.ovl" && fail "the recorded run did not clear the table"
status=0
(cd "$work/win" && SNAPHIT_REPLAY=../clear.rec SNAPHIT_REPLAY_RESULTS=../winresults timeout 150 "$snaphit") \
  >"$work/win.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the window's replay: status $status: $(cat "$work/win.log")"
"$runner" --dir "$work/head" --replay "$work/clear.rec" --results "$work/headresults" >"$work/head.log" 2>&1 ||
  fail "the headless replay: $(cat "$work/head.log")"
for d in win head; do
  cmp "$work/$d/snaphit.ovl" "$work/start.ovl" || fail "the replay in $d changed the folder's overlay"
  cmp "$work/rec/snaphit.ovl" "$work/${d}results/snaphit.ovl" || fail "$d's results are not the replayed files"
done
# The results go only into new files.
status=0
(cd "$work/win" && SNAPHIT_REPLAY=../clear.rec SNAPHIT_REPLAY_RESULTS=../winresults timeout 150 "$snaphit") \
  >"$work/win.log" 2>&1 || status=$?
[ "$status" -eq 2 ] && grep -q "winresults holds" "$work/win.log" || fail "results over old ones: $status $(cat "$work/win.log")"

# --- a line beyond the cap, in little memory ------------------------------------------
head -n 1 "$work/clear.rec" >"$work/huge.rec"
{ printf '{"call":1,"ev":"key","key":['; head -c 67108864 /dev/zero | tr '\0' '1'; printf ']}\n'; } >>"$work/huge.rec"
limit() {
  # Sanitizers reserve far more address space than any limit allows.
  if [ -n "$sanitized" ]; then "$@"; else (ulimit -v 614400 && exec "$@"); fi
}
for who in window headless; do
  status=0
  if [ $who = window ]; then
    (cd "$work/win" && SNAPHIT_REPLAY=../huge.rec limit timeout 60 "$snaphit") >"$work/huge.log" 2>&1 || status=$?
  else
    limit timeout 60 "$runner" --dir "$work/head" --replay "$work/huge.rec" >"$work/huge.log" 2>&1 || status=$?
  fi
  [ "$status" -eq 2 ] || fail "$who: a huge line gave status $status: $(head -c 300 "$work/huge.log")"
  grep -q "huge.rec: line 2: longer than" "$work/huge.log" || fail "$who: $(head -c 300 "$work/huge.log")"
done
echo "PASS: existing names refused, replays left the folder alone, a huge line refused"
