#!/usr/bin/env bash
# The three programs' command lines: --version and --help answer on standard
# output with status 0 (-h too), a wrong command line is status 2 with
# "PROGRAM: what is wrong" and where to read more on standard error,
# operational errors go to standard error; and the game without a display
# says so, naming the one it could not open, instead of running where nobody
# sees it.
#
# Usage: cli_test.sh SNAPHIT SNAPHIT_MAKE SNAPHIT_RUN DEMO_DIR VERSION
set -u
snaphit=$1 make=$2 run=$3 demo=$4 version=$5
source "$(cd "$(dirname "$0")" && pwd)/../../tests/support/lib.sh"
work_dir
printf "not a game" >"$work/junk.txt"

# case PROGRAM STATUS STDOUT_HAS STDERR_HAS ARGS...: "-" expects the stream
# empty, "*" anything.
case_() {
  local prog=$1 want=$2 out_has=$3 err_has=$4
  shift 4
  local label
  label="$(basename "$prog") $*"
  (cd "$work" && timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
     SDL_AUDIODRIVER=dummy HOME="$work" ${display:+DISPLAY=$display} "$prog" "$@" >"$work/out" 2>"$work/err")
  local got=$?
  [ "$got" -eq "$want" ] || fail_later "$label: status $got, not $want ($(head -c 300 "$work/err"))"
  for stream in out err; do
    local has
    if [ $stream = out ]; then has=$out_has; else has=$err_has; fi
    case $has in
      '*') ;;
      -) [ ! -s "$work/$stream" ] || fail_later "$label: std$stream not empty: $(head -c 300 "$work/$stream")" ;;
      *) grep -qF -- "$has" "$work/$stream" || fail_later "$label: std$stream lacks '$has': $(head -c 300 "$work/$stream")" ;;
    esac
  done
}

# A display number nobody serves.
free_display() {
  local n
  for n in $(seq 180 260); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo ":$n"; return; }
  done
}
display=

case_ "$snaphit" 0 "snaphit $version" - --version
case_ "$snaphit" 0 "F12" - --help
case_ "$snaphit" 0 "SNAPHIT_ASPECT" - --help
case_ "$snaphit" 0 "$work" - --help
case_ "$snaphit" 0 "F12" - -h
case_ "$snaphit" 2 - "snaphit: '--bogus' is not an option" --bogus
case_ "$snaphit" 2 - "snaphit: --help takes nothing after it" --help extra
case_ "$snaphit" 2 - "Try 'snaphit --help'" --copy-demo one
# Only the game's own line: no library speaks first.
case_ "$snaphit" 1 - "snaphit: no display"
grep -q '^snaphit: ' <(head -n 1 "$work/err") || fail_later "the first line is not the game's: $(head -n 1 "$work/err")"
display=$(free_display)
case_ "$snaphit" 1 - "snaphit: cannot open the display DISPLAY=$display:"
grep -q '^snaphit: ' <(head -n 1 "$work/err") || fail_later "the first line is not the game's: $(head -n 1 "$work/err")"
display=

case_ "$make" 0 "snaphit-make $version" - --version
case_ "$make" 0 "check" - --help
case_ "$make" 0 "playtest" - -h
case_ "$make" 0 "--fit" - game -h
case_ "$make" 2 - "snaphit-make: 'nonsense' is not a command" nonsense
case_ "$make" 2 - "snaphit-make: 'gme' is not a command (did you mean 'game'?)" gme x.json
case_ "$make" 2 - "(did you mean 'preview', 'playtest' or 'publish'?)" p x.json
case_ "$make" 2 - "snaphit-make: A subcommand is required"
case_ "$make" 2 - "snaphit-make: FILE is required" check
case_ "$make" 2 - "Try 'snaphit-make check --help'" check
case_ "$make" 2 - "snaphit-make: " game only.json
case_ "$make" 2 - "snaphit-make: " info a.snp --bogus
case_ "$make" 2 - "snaphit-make: --help takes no value" --help=x
case_ "$make" 2 - "snaphit-make: --fit takes no value" game x.json -o x.snp --fit=yes
case_ "$make" 1 - "no such file" info "$work/missing.snp"
case_ "$make" 1 - "not a Snap-Hit data file" info "$work/junk.txt"
case_ "$make" 1 - "not a Snap-Hit data file" check "$work/junk.txt"
# Several files: each is reported, and one bad file makes the status 1.
case_ "$make" 0 "tour.snp: game file, accepted" - check "$demo/tour.snp" "$demo/snaphit.ovl"
case_ "$make" 0 "snaphit.ovl: overlay, accepted" - check "$demo/tour.snp" "$demo/snaphit.ovl"
case_ "$make" 1 "tour.snp: game file, accepted" "missing.snp" check "$demo/tour.snp" "$work/missing.snp"

case_ "$run" 0 "snaphit-run $version" - --version
case_ "$run" 0 "SCRIPT" - --help
case_ "$run" 0 "SCRIPT" - -h
case_ "$run" 2 - "snaphit-run: The following argument was not expected: --bogus" --bogus script.txt
case_ "$run" 2 - "snaphit-run: SCRIPT is required, or --replay FILE"
case_ "$run" 2 - "cannot read" "$work/missing.txt"
case_ "$run" 2 - "snaphit-run: --help takes no value" --help=x
# A plain sentence, not the range of a double.
case_ "$run" 2 - "snaphit-run: --max-ticks: -5 is not a whole number of ticks, 0 or more" --max-ticks -5 x
[ "$(wc -c <"$work/err")" -lt 200 ] || fail_later "--max-ticks -5 says too much: $(cat "$work/err")"

finish
