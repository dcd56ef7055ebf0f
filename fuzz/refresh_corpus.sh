#!/usr/bin/env bash
# Rewrites the seed corpora in fuzz/corpus/ from the test fixtures and the
# demo: fuzz/refresh_corpus.sh FUZZ_BUILD_DIR DEMO_DIR (e.g. build-fuzz
# build/demo). The demo's game files are cut after their first screen so
# the seeds stay small; the sealed targets seal them for their new length.
set -euo pipefail
build=$(realpath "$1") demo=$(realpath "$2")
cd "$(dirname "$0")"
cmake --build "$build" --target fuzz_make_seeds >/dev/null
rm -rf corpus/game corpus/overlay
mkdir -p corpus/game corpus/overlay
"$build/fuzz/fuzz_make_seeds" corpus
cp "$demo/snaphit.ovl" corpus/overlay/demo.ovl
for game in "$demo"/*.snp; do
  python3 - "$game" "corpus/game/demo-$(basename "$game")" <<'PY'
import struct, sys
b = open(sys.argv[1], 'rb').read()
i32 = lambda o: struct.unpack_from('<i', b, o)[0]
table = i32(34) - 1
info = i32(38) - 1
first = i32(table + 2) - 1
map_len, text_len, clue_len = (i32(first + 4 * k) for k in range(3))
screen_end = first + 12 + 30000 + 960 + text_len
if clue_len > 0:
    screen_end += clue_len + 684 + 456 + 456 + map_len
end = max(screen_end, table + 2 + 4 * struct.unpack_from('<h', b, table)[0], info + 4 + i32(info))
open(sys.argv[2], 'wb').write(b[:end])
PY
done
