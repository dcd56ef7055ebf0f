#!/usr/bin/env bash
# Runs a command with a private PulseAudio server (a null sink) as its sound
# server: the tests and figures that need a real one. The server is ended by
# its PID; without PulseAudio the run is skipped (status 77).
#
# Usage: with_pulse.sh COMMAND [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
require pulseaudio pactl
work_dir
fail_shows='pulse.*'
pulse_start || fail "no sound server could be started: $(cat "$work/pulse.out" "$work/pulse.txt" 2>/dev/null)"
"$@"
