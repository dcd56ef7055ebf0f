# shellcheck shell=dash
# Sourced by the shell tests and benchmarks (bash or sh): the set-up each of
# them needs, written once.
#
#   work_dir             $work: a scratch folder of this run, removed on exit;
#                        the same exit trap ends every process named to
#                        `started`, by its PID, newest first
#   started PID          end PID on exit (call it right after starting PID)
#   stop PID             end PID now (kill, then wait for it)
#   reap PID             wait for PID to end by itself; its status is returned
#   fail MESSAGE         says "FAIL: MESSAGE", then the non-empty logs of
#                        $work matching $fail_shows (e.g. '*.log'), and exits 1
#   fail_later MESSAGE   says "FAIL: MESSAGE" and counts it; the run goes on
#   finish [TEXT]        after fail_later checks: exit 1 when any failed,
#                        otherwise says "PASS" (": TEXT")
#   require TOOL...      skips the run (status 77) when a tool is missing
#   copy_demo DEMO DIR...  each DIR made and given a copy of DEMO's files
#   xvfb_require TOOL... the X server's tools and TOOL..., or skip
#   xvfb_start           a private X server for this run alone (below)
#   find_window NAME     the id of the visible window titled exactly NAME,
#                        focused; waits up to 10 s, status 1 when none came
#   pulse_start          a private PulseAudio server for this run alone (below)

work=""
failures=0
fail_shows=""
lib_pids=""

lib_cleanup() {
  for lib_pid in $lib_pids; do
    kill "$lib_pid" 2>/dev/null || true
    wait "$lib_pid" 2>/dev/null || true
  done
  lib_pids=""
  if [ -n "$work" ]; then
    # A test may leave read-only files behind.
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
  fi
}

work_dir() {
  work=$(mktemp -d)
  trap lib_cleanup EXIT
}

started() { lib_pids="$1 $lib_pids"; }

lib_forget() {
  local pid=$1 rest="" p
  for p in $lib_pids; do [ "$p" = "$pid" ] || rest="$rest $p"; done
  lib_pids=$rest
}

stop() {
  [ -n "${1:-}" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  lib_forget "$1"
}

# Forgotten as soon as it has ended, so its PID, free again, is never killed.
reap() {
  local status=0
  wait "$1" || status=$?
  lib_forget "$1"
  return $status
}

fail() {
  local log
  echo "FAIL: $*"
  if [ -n "$fail_shows" ] && [ -n "$work" ]; then
    for log in "$work"/$fail_shows; do
      [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
    done
  fi
  exit 1
}

fail_later() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "PASS${1:+: $1}"
}

require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
      exit 77
    fi
  done
}

copy_demo() {
  local demo=$1 dir
  shift
  for dir in "$@"; do
    mkdir -p "$dir" && cp -R "$demo"/. "$dir/"
  done
}

xvfb_require() { require Xvfb xauth xdotool "$@"; }

# Debian's Python (the one python3-pil is installed for), or the one on PATH.
debian_python() { if [ -x /usr/bin/python3 ]; then echo /usr/bin/python3; else echo python3; fi; }

# A test's start on a private X server: its needs checked (xvfb_require's
# ARGS), a work folder whose logs a failure shows, and Xvfb started.
xvfb_session() {
  xvfb_require "$@"
  work_dir
  fail_shows='*.log'
  xvfb_start || fail "no X server could be started"
}

# Xvfb on a free display number, listening on its unix socket only, with a
# fresh cookie in a private authority file in $work; exports DISPLAY and
# XAUTHORITY and sets xvfb_pid (ended on exit). Returns 1 when no server
# could be started.
xvfb_start() {
  local n cookie first_display=90 last_display=140
  export XAUTHORITY="$work/Xauthority"
  touch "$XAUTHORITY"
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  xvfb_pid=""
  for n in $(seq $first_display $last_display); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    xauth -q -f "$XAUTHORITY" add ":$n" . "$cookie"
    # -noreset: a test that opens and closes its window over and over would
    # otherwise meet the server in the middle of its reset.
    Xvfb ":$n" -noreset -nolisten tcp -auth "$XAUTHORITY" -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    started "$xvfb_pid"
    # Ours once it answers with our cookie; taken when the server gave up.
    for _ in $(seq 50); do
      if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
      if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    stop "$xvfb_pid"
    xvfb_pid=""
  done
  return 1
}

# Ends a windowed game as a player would: Esc asks to quit and Esc again
# confirms, in play and on the home screen. Fails unless the game then ends
# with status 0.
quit_game() {
  local pid=$1 _
  for _ in $(seq 8); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool key Escape
    sleep 0.7
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not end"
  reap "$pid" || fail "the game ended with status $?"
}

find_window() {
  local window
  window=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || return 1
  [ -n "$window" ] || return 1
  timeout 5 xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  echo "$window"
}

# PulseAudio with a null sink as its only output, listening on a socket in
# $work only (no network, no session bus, none of the system's start-up
# script); exports PULSE_SERVER and SDL_AUDIODRIVER=pulseaudio and sets
# pulse_pid (ended on exit). Returns 1 when it does not answer.
pulse_start() {
  mkdir -p "$work/pulse-runtime" "$work/pulse-home"
  chmod 700 "$work/pulse-runtime"
  export PULSE_SERVER="unix:$work/pulse.sock" SDL_AUDIODRIVER=pulseaudio
  HOME="$work/pulse-home" XDG_RUNTIME_DIR="$work/pulse-runtime" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$work/pulse.txt" \
      -L "module-null-sink sink_name=snaphit_null rate=48000" \
      -L "module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1" >"$work/pulse.out" 2>&1 &
  pulse_pid=$!
  started "$pulse_pid"
  for _ in $(seq 100); do
    kill -0 "$pulse_pid" 2>/dev/null || break
    if pactl info >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  stop "$pulse_pid"
  pulse_pid=""
  return 1
}
