#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS over its seed corpus:
#
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]      (make fuzz FUZZ_SECONDS=...)
#
# Each target first replays every seed and every input it kept before, so a
# regression on a known input fails at once, then fuzzes. What it finds new
# goes into BUILD_DIR/fuzz-corpus/TARGET (never into the tree); a crash is
# kept as BUILD_DIR/fuzz-crashes/TARGET-* and fails the run. FUZZ_PARALLEL=1
# runs all targets at once (for the long runs), otherwise one after another.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_game_raw fuzz_game_sealed fuzz_overlay_raw fuzz_overlay_sealed
  fuzz_make_check fuzz_make_info fuzz_make_extract fuzz_manifest fuzz_jpeg_orientation fuzz_script fuzz_recording
  fuzz_replay)

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here/.." -B "$build" -G Ninja -DSNAPHIT_FUZZ=ON >/dev/null
fi
# The targets work in a scratch folder of their own: every path is absolute.
build=$(cd "$build" && pwd)
cmake --build "$build" --target fuzz_targets -j "${FUZZ_BUILD_JOBS:-6}" >/dev/null

phone_headers=/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/samples
[ -d "$phone_headers" ] || phone_headers=""
seeds() {
  case $1 in
    fuzz_game_*) echo "$here/corpus/game" ;;
    fuzz_overlay_*) echo "$here/corpus/overlay" ;;
    fuzz_make_*) echo "$here/corpus/game $here/corpus/overlay" ;;
    fuzz_manifest) echo "$here/corpus/manifest" ;;
    # Real cameras' and phones' headers (scripts/setup.sh installs them).
    fuzz_jpeg_orientation) echo "$here/corpus/jpeg $phone_headers" ;;
    fuzz_script) echo "$here/corpus/script" ;;
    fuzz_recording | fuzz_replay) echo "$here/corpus/recording" ;;
  esac
}
dictionary() {
  case $1 in
    fuzz_manifest) echo "-dict=$here/manifest.dict" ;;
    fuzz_script) echo "-dict=$here/script.dict" ;;
    fuzz_recording | fuzz_replay) echo "-dict=$here/recording.dict" ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../sanitizer/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/fuzz-corpus" "$build/fuzz-crashes" "$build/fuzz-logs"

run_one() {
  local t=$1 work="$build/fuzz-corpus/$1"
  mkdir -p "$work"
  # shellcheck disable=SC2046
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-crashes/$t-" $(dictionary "$t") "$work" $(seeds "$t") \
    >"$build/fuzz-logs/$t.log" 2>&1
}

failed=()
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  pids=()
  for t in "${targets[@]}"; do run_one "$t" & pids+=($!); done
  for i in "${!pids[@]}"; do wait "${pids[$i]}" || failed+=("${targets[$i]}"); done
else
  for t in "${targets[@]}"; do run_one "$t" || failed+=("$t"); done
fi

for t in "${targets[@]}"; do
  log="$build/fuzz-logs/$t.log"
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo '?')
  printf '%-22s %12s runs  cov %6s\n' "$t" "$runs" "$cov"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (logs in $build/fuzz-logs, inputs in $build/fuzz-crashes)" >&2
  for t in "${failed[@]}"; do tail -40 "$build/fuzz-logs/$t.log" >&2; done
  exit 1
fi
