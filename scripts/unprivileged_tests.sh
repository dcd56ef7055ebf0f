#!/usr/bin/env bash
# Runs the test programs that hold tests skipped for root (a read-only file
# cannot stop root) as an unprivileged user, so those tests run in CI too:
#
#   scripts/unprivileged_tests.sh BUILD_DIR
#
# As root the programs run as "nobody" (setpriv) in a scratch folder of
# theirs; as anyone else they simply run. No test may be skipped for root.
set -euo pipefail
build=$(cd "${1:?usage: scripts/unprivileged_tests.sh BUILD_DIR}" && pwd)
cd "$(dirname "$0")/.."

programs=()
# A test program is named by its folder's path (tests/game/data -> test_game_data).
while IFS= read -r dir; do
  name=${dir#tests/}
  if grep -qs 'geteuid' "$dir"/*.cpp && [ -x "$build/tests/test_${name//\//_}" ]; then programs+=("$build/tests/test_${name//\//_}"); fi
done < <(find tests -mindepth 1 -type d ! -path '*/node_modules*' | sort)
[ ${#programs[@]} -gt 0 ] || { echo "unprivileged tests: none found" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$scratch"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all)
fi
status=0
for program in "${programs[@]}"; do
  log="$scratch/$(basename "$program").log"
  if ! (cd "$scratch" && "${as_user[@]}" env HOME="$scratch" TMPDIR="$scratch" "$program") >"$log" 2>&1; then
    grep -v '^\[       OK \]\|^\[ RUN      \]' "$log"; status=1
  fi
  # gtest prints a skipped test's message on the line before "[  SKIPPED ]".
  if grep -B1 '^\[  SKIPPED \] .*(' "$log" | grep -qi 'root'; then
    echo "$(basename "$program"): tests still skipped for root:"; grep -B1 '^\[  SKIPPED \] .*(' "$log"; status=1
  fi
  echo "$(basename "$program") as $("${as_user[@]}" id -un 2>/dev/null || id -un): $(grep '^\[==========\]' "$log" | tail -1)"
done
exit $status
