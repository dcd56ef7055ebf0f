// An overlay from the fuzzer next to a good game file: the start-up check and
// its table and pages, the home screen's backdrop and the game screen's panel.
// Built as it comes and sealed after mutation (SNAPHIT_FUZZ_SEALED), so the
// damage also gets past the check.
#include "data/data.h"
#include "data/writer.h"
#include "fuzz_support.h"
#include "support/fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzz::scratchDir();
  static const bool gameWritten = [] {
    fuzz::writeFile("good.snp", buildGameFile(fixtures::tinyGame(1)));
    return true;
  }();
  (void)dir, (void)gameWritten;

  fuzz::Bytes bytes(data, data + size);
#ifdef SNAPHIT_FUZZ_SEALED
  sealOverlayFile(bytes);
#endif
  fuzz::writeFile("snaphit.ovl", bytes);
  fuzz::QuietMachine host;
  fuzz::freshGame(host);
  scanGameFiles();
  if (gs.gameCount > 0) {
    drawSelectionScreen();
    drawGameScreen();
  }
  setBackend(nullptr);
  return 0;
}
