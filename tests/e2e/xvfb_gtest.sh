#!/usr/bin/env bash
# Runs some of a test program's cases on a private X server without a window
# manager, with SNAPHIT_TEST_VIDEO=x11 telling them to use it.
#
# Usage: xvfb_gtest.sh TEST_PROGRAM GTEST_FILTER
set -euo pipefail
program=$(realpath "$1")
filter=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/xvfb_lib.sh"
xvfb_require

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$work" || { echo "FAIL: no X server could be started"; cat "$work/xvfb.log"; exit 1; }
SNAPHIT_TEST_VIDEO=x11 SDL_VIDEODRIVER=x11 "$program" --gtest_filter="$filter"
