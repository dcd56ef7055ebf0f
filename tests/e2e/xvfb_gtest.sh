#!/usr/bin/env bash
# Runs some of a test program's cases on a private X server without a window
# manager, with SNAPHIT_TEST_VIDEO=x11 telling them to use it.
#
# Usage: xvfb_gtest.sh TEST_PROGRAM GTEST_FILTER
set -euo pipefail
program=$(realpath "$1")
filter=$2
source "$(cd "$(dirname "$0")" && pwd)/../support/lib.sh"
xvfb_require

work_dir
fail_shows=xvfb.log
xvfb_start || fail "no X server could be started"
SNAPHIT_TEST_VIDEO=x11 SDL_VIDEODRIVER=x11 "$program" --gtest_filter="$filter"
