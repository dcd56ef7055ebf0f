# Sourced by the Xvfb runs: a private X server for this run alone.
#
# xvfb_require TOOL...  skips the run (status 77) when a tool is missing.
# xvfb_start WORK_DIR   starts Xvfb on a free display number, listening on its
#                       unix socket only, with a fresh cookie in a private
#                       authority file; exports DISPLAY and XAUTHORITY and sets
#                       xvfb_pid (the caller ends it by that PID). Returns 1
#                       when no server could be started.
xvfb_start() {
  local work=$1 n cookie first_display=90 last_display=140
  export XAUTHORITY=$work/Xauthority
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
    # Ours once it answers with our cookie; taken when the server gave up.
    for _ in $(seq 50); do
      if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
      if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  return 1
}

xvfb_require() {
  local tool
  for tool in Xvfb xauth xdotool "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
      exit 77
    fi
  done
}
