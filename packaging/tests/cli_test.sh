#!/usr/bin/env bash
# The three programs' command lines: --version and --help answer on standard
# output with status 0, a wrong command line is status 2 with the usage on
# standard error, operational errors go to standard error; and the game
# without any display says so instead of running where nobody sees it.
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
  (cd "$work" && timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
     SDL_AUDIODRIVER=dummy HOME="$work" "$prog" "$@" >"$work/out" 2>"$work/err")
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

case_ "$snaphit" 0 "snaphit $version" - --version
case_ "$snaphit" 0 "F12" - --help
case_ "$snaphit" 0 "SNAPHIT_ASPECT" - --help
case_ "$snaphit" 0 "$work" - --help
case_ "$snaphit" 2 - "usage:" --bogus
case_ "$snaphit" 2 - "usage:" --help extra
case_ "$snaphit" 1 - "no display"

case_ "$make" 0 "snaphit-make $version" - --version
case_ "$make" 0 "check" - --help
case_ "$make" 2 - "subcommand" nonsense
case_ "$make" 2 - "" check
case_ "$make" 2 - "" game only.json
case_ "$make" 2 - "" info a.snp --bogus
case_ "$make" 1 - "no such file" info "$work/missing.snp"
case_ "$make" 1 - "not a Snap-Hit data file" info "$work/junk.txt"
case_ "$make" 1 - "not a Snap-Hit data file" check "$work/junk.txt"
# Several files: each is reported, and one bad file makes the status 1.
case_ "$make" 0 "tour.snp: game file, accepted" - check "$demo/tour.snp" "$demo/snaphit.ovl"
case_ "$make" 0 "snaphit.ovl: overlay, accepted" - check "$demo/tour.snp" "$demo/snaphit.ovl"
case_ "$make" 1 "tour.snp: game file, accepted" "missing.snp" check "$demo/tour.snp" "$work/missing.snp"

case_ "$run" 0 "snaphit-run $version" - --version
case_ "$run" 0 "SCRIPT" - --help
case_ "$run" 2 - "" --bogus script.txt
case_ "$run" 2 - "cannot read" "$work/missing.txt"

finish
