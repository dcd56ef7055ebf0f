// A game file from the fuzzer next to a good overlay: the start-up scan, every
// loader over every catalogue entry, screen and level, and the home screen's
// drawing of what was read. Built twice: as it comes (the check and the
// signature must turn it away safely), and sealed after mutation
// (SNAPHIT_FUZZ_SEALED), so the damage reaches the loaders behind the check.
#include <algorithm>

#include "game/data/data.h"
#include "game/data/format.h"
#include "game/data/writer.h"
#include "fuzz_support.h"
#include "support/fixtures.h"

namespace {

void loadEverything() {
  scanGameFiles();
  if (gs.gameCount <= 0) return;
  drawSelectionScreen();
  for (int16_t entry = 1; entry <= gs.gameCount; ++entry) {
    gs.selectedGame = entry;
    loadGameInfo();
    loadGameStructure();
    // The screens the game can reach, and one either side of them.
    const int16_t last = std::min<int16_t>(gs.screenCount, 6);
    for (int16_t screen = -1; screen <= last + 1; ++screen) {
      gs.screenNumber = screen;
      loadScreen();
      // A screen holds all four levels; out-of-range levels must be safe too.
      for (int16_t level = -1; level <= format::kLevels; ++level) {
        gs.level = level;
        buildLevelLists();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef SNAPHIT_FUZZ_SEALED
  void (*seal)(fuzz::Bytes&) = sealGameFile;
#else
  void (*seal)(fuzz::Bytes&) = nullptr;
#endif
  fuzz::readWithPartner(
      "snaphit.ovl", [] { return buildOverlayFile(fixtures::tinyOverlay()); }, "fuzz.snp", {data, size},
      seal, loadEverything);
  return 0;
}
