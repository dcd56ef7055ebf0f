#!/bin/sh
# The launcher, in a fake installed tree whose folder names are as awkward as
# a player's can be, with a stand-in game that records where it was started
# (its --copy-demo, which fills the player's folder, is the real game's).
#
# Usage: launcher_test.sh LAUNCHER REL_GAME REL_DEMO GAME
#   LAUNCHER  the configured snaphit-play
#   REL_GAME  the game program relative to the launcher's folder
#   REL_DEMO  the demo folder relative to the launcher's folder
#   GAME      the built game
set -u
launcher=$1 rel_game=$2 rel_demo=$3 real_game=$4
. "$(cd "$(dirname "$0")" && pwd)/../../tests/support/lib.sh"
work_dir

# A prefix with a space, a glob character, a quote and a leading dash.
prefix="$work/-my *'games"
bin="$prefix/games"
mkdir -p "$bin" "$bin/$rel_demo"
cp "$launcher" "$bin/snaphit-play"
chmod +x "$bin/snaphit-play"
demo=$(cd "$bin/$rel_demo" && pwd)
printf 'tour game' >"$demo/tour.snp"
printf 'quick game' >"$demo/quick.snp"
printf 'overlay' >"$demo/snaphit.ovl"
chmod 444 "$demo"/*
mkdir -p "$(dirname "$bin/$rel_game")"
cat >"$bin/$rel_game" <<'EOF'
#!/bin/sh
[ "${1:-}" = --copy-demo ] && exec "$LAUNCHER_TEST_GAME" "$@"
pwd -P >"$LAUNCHER_TEST_LOG"
if [ $# -gt 0 ]; then printf '%s\n' "$@"; fi >"$LAUNCHER_TEST_LOG.args"
exit "${LAUNCHER_TEST_STATUS:-0}"
EOF
chmod +x "$bin/$rel_game"

log=$work/game.log
export LAUNCHER_TEST_LOG="$log" LAUNCHER_TEST_GAME="$real_game"

# play HOME [XDG_DATA_HOME]: one start; sets $status and $err.
play() {
  rm -f "$log"
  if [ $# -ge 2 ]; then
    err=$(env HOME="$1" XDG_DATA_HOME="$2" "$bin/snaphit-play" 2>&1 >/dev/null)
  else
    err=$(env -u XDG_DATA_HOME HOME="$1" "$bin/snaphit-play" 2>&1 >/dev/null)
  fi
  status=$?
}
started_in() { [ -f "$log" ] && [ "$(cat "$log")" = "$(cd "$1" && pwd -P)" ]; }

# --- a first start: the folder is made, private, and given every demo file ----
home="$work/home
with newline"
mkdir -p "$home"
folder="$home/.local/share/snaphit"
play "$home"
[ "$status" -eq 0 ] || fail_later "first start: status $status ($err)"
started_in "$folder" || fail_later "first start: the game did not start in $folder"
for f in tour.snp quick.snp snaphit.ovl; do
  cmp -s "$demo/$f" "$folder/$f" || fail_later "first start: $f not copied"
  case $(stat -c %A "$folder/$f") in
    ?rw*) ;;
    *) fail_later "first start: $f is not writable by its owner, so no score could be kept" ;;
  esac
done
[ "$(stat -c %a "$folder")" = 700 ] || fail_later "the folder is not private: $(stat -c %a "$folder")"
[ -z "$(find "$folder" -name '.*new')" ] || fail_later "a temporary copy was left behind"

# --- a later start keeps the player's files and brings back a deleted one --------
printf 'tour game with scores' >"$folder/tour.snp"
rm "$folder/quick.snp"
play "$home"
[ "$(cat "$folder/tour.snp")" = 'tour game with scores' ] || fail_later "a later start replaced tour.snp"
cmp -s "$demo/quick.snp" "$folder/quick.snp" || fail_later "a deleted demo file was not copied again"

# --- names the player already has, in another case or as other kinds of entry -----
home2="$work/home2"
mkdir -p "$home2/.local/share/snaphit"
printf 'dos overlay' >"$home2/.local/share/snaphit/SNAPHIT.OVL"
ln -s "$work/nowhere" "$home2/.local/share/snaphit/tour.snp"
mkdir "$home2/.local/share/snaphit/Quick.SNP"
play "$home2"
[ "$status" -eq 0 ] || fail_later "with the player's own names: status $status ($err)"
[ "$(find "$home2/.local/share/snaphit" -mindepth 1 -maxdepth 1 | wc -l)" -eq 3 ] ||
  fail_later "a demo file was added beside one of another case: $(ls "$home2/.local/share/snaphit")"
[ ! -e "$work/nowhere" ] || fail_later "a copy was written through a dangling symlink"

# --- XDG_DATA_HOME: used when absolute, ignored when relative ----------------------
xdg="$work/xdg data"
play "$home2" "$xdg"
started_in "$xdg/snaphit" || fail_later "an absolute XDG_DATA_HOME was not used"
play "$home" "relative/place"
started_in "$folder" || fail_later "a relative XDG_DATA_HOME was not ignored"
[ ! -e relative ] || fail_later "a relative XDG_DATA_HOME made a folder"

# --- no folder to play in ----------------------------------------------------------
play "" ""
[ "$status" -eq 1 ] || fail_later "without HOME: status $status, not 1"
[ ! -f "$log" ] || fail_later "without HOME the game was started"
case $err in *HOME*) ;; *) fail_later "without HOME: no reason given ($err)" ;; esac

# --- the game's own status comes back; started through PATH -----------------------
rm -f "$log"
LAUNCHER_TEST_STATUS=3 PATH="$bin:$PATH" HOME="$home" snaphit-play 2>/dev/null
status=$?
[ "$status" -eq 3 ] || fail_later "the game's status 3 came back as $status"
started_in "$folder" || fail_later "started through PATH, the game did not start in the folder"

# --- a game file opened: handed to the game by its full name ------------------------
mkdir -p "$work/mail box"
printf 'a friend game' >"$work/mail box/family.snp"
(cd "$work/mail box" && HOME="$home" "$bin/snaphit-play" family.snp 2>/dev/null)
started_in "$folder" || fail_later "with a file, the game did not start in the folder"
[ "$(cat "$log.args")" = "$(cd "$work/mail box" && pwd -P)/family.snp" ] ||
  fail_later "the game was not handed the file's full name: $(cat "$log.args")"
HOME="$home" "$bin/snaphit-play" "$work/mail box/family.snp" 2>/dev/null
[ "$(cat "$log.args")" = "$work/mail box/family.snp" ] || fail_later "an absolute name changed: $(cat "$log.args")"
HOME="$home" "$bin/snaphit-play" 2>/dev/null
[ ! -s "$log.args" ] || fail_later "without a file the game was handed $(cat "$log.args")"

# --- the command line ---------------------------------------------------------------
while IFS="|" read -r args want_status want_out; do
  # shellcheck disable=SC2086 # the table's words are the arguments
  out=$(HOME="$home" "$bin/snaphit-play" $args 2>&1)
  got=$?
  [ "$got" -eq "$want_status" ] || fail_later "snaphit-play $args: status $got, not $want_status"
  case $out in *"$want_out"*) ;; *) fail_later "snaphit-play $args: said '$out'" ;; esac
done <<'EOF'
--version|0|snaphit-play
--help|0|.local/share/snaphit
-h|0|.local/share/snaphit
--bogus|2|snaphit-play: '--bogus' is not an option
--help --version|2|snaphit-play: --help takes nothing after it
a.snp b.snp|2|snaphit-play: 'a.snp' is not an option
EOF

finish
