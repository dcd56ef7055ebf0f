#!/usr/bin/env bash
# Runs a command with a private PulseAudio server (a null sink) as its sound
# server, e.g. the host's figures with a real sound server:
#   bench/with_pulse.sh build/bench/bench_host_figures 4
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
echo "with PulseAudio (a null sink):"
exec bash "$here/../tests/support/with_pulse.sh" "$@"
