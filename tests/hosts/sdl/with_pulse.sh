#!/usr/bin/env bash
# The SDL host's tests that need a real sound server, under a private
# PulseAudio with a null sink (ended by its PID); skipped without PulseAudio.
#
# Usage: with_pulse.sh TEST_HOSTS_SDL
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/lib.sh"
require pulseaudio pactl
work_dir
fail_shows='pulse.*'
pulse_start || fail "no sound server could be started: $(cat "$work/pulse.out" "$work/pulse.txt" 2>/dev/null)"
"$1" --gtest_filter='SdlWindow.OnPulseAudio*'
