// One of the authoring tool's readers of finished files (check, info or
// extract, chosen by SNAPHIT_FUZZ_COMMAND) on a file from the fuzzer. The
// tool tells the two kinds apart by name, so the input is named as a game
// file when it carries the signature word and as the overlay otherwise.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "game/data/format.h"
#include "fuzz_support.h"
#include "make/commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzz::scratchDir();
  (void)dir;
  const bool signed_ = size >= format::kSignatureOffset + format::kSignature.size() &&
                       std::equal(format::kSignature.begin(), format::kSignature.end(),
                                  data + format::kSignatureOffset);
  const std::string name = signed_ ? "fuzz.snp" : std::string(format::kOverlayName);
  std::filesystem::remove(signed_ ? std::string(format::kOverlayName) : "fuzz.snp");
  fuzz::writeFile(name, {data, size});
  std::ostringstream out;
#if SNAPHIT_FUZZ_COMMAND == 1
  runCheckCommand(name, out);
#elif SNAPHIT_FUZZ_COMMAND == 2
  runInfoCommand(name, out);
#else
  std::filesystem::remove_all("out");
  runExtractCommand(name, "out", out);
#endif
  return 0;
}
