#!/usr/bin/env bash
# Runs a command with a private PulseAudio server (a null sink) as its sound
# server, e.g. the host's figures with a real sound server:
#   bench/with_pulse.sh build/bench/bench_host_figures 4
# The server is ended by its PID; without PulseAudio the run is skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/lib.sh"
require pulseaudio pactl
work_dir
fail_shows='pulse.*'
pulse_start || fail "no sound server could be started"
echo "with PulseAudio (a null sink):"
"$@"
