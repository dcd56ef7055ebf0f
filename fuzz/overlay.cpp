// An overlay from the fuzzer next to a good game file: the start-up check and
// its table and pages, the home screen's backdrop and the game screen's panel.
// Built as it comes and sealed after mutation (SNAPHIT_FUZZ_SEALED), so the
// damage also gets past the check.
#include "game/data/data.h"
#include "game/data/writer.h"
#include "fuzz_support.h"
#include "support/fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef SNAPHIT_FUZZ_SEALED
  void (*seal)(fuzz::Bytes&) = sealOverlayFile;
#else
  void (*seal)(fuzz::Bytes&) = nullptr;
#endif
  fuzz::readWithPartner(
      "good.snp", [] { return buildGameFile(fixtures::tinyGame(1)); }, "snaphit.ovl", {data, size}, seal, [] {
        scanGameFiles();
        if (gs.gameCount > 0) {
          drawSelectionScreen();
          drawGameScreen();
        }
      });
  return 0;
}
