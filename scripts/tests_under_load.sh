#!/usr/bin/env bash
# The tests that time the window and its host, run again and again while every
# processor is kept busy, as on a shared CI machine: a test that only passes
# on an idle machine fails here.
#
#   scripts/tests_under_load.sh BUILD_DIR [ROUNDS]
#
# The tests run as many at a time as there are processors, ROUNDS times each
# (default 3), first beside one busy process a processor and then beside two
# (each started here and ended by its PID); the first failure ends the run.
set -euo pipefail
build=$(cd "${1:?usage: scripts/tests_under_load.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-3}
source "$(dirname "$0")/../tests/support/lib.sh"
# The host's own tests, the window end to end, and the window's replays.
tests='^(Sdl[A-Za-z0-9]*\.|e2e_window|replay_.*window)'

work_dir
for per in 1 2; do
  for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    started $!
  done
  echo "tests under load: $((per * $(nproc))) busy processes, $rounds rounds"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -R "$tests" --repeat until-fail:"$rounds"
done
