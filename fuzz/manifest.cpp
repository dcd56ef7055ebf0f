// A manifest from the fuzzer, read as a game and as an overlay manifest
// against a few small pictures, and built into a file when it reads.
// Problems must come out as the errors the tool reports (MakeError, and
// std::length_error for what the format cannot hold); anything else escaping
// is a fault the fuzzer reports.
#include "fuzz_support.h"
#include "make/manifest.h"
#include "tools/authoring.h"

namespace {

void writePictures() {
  using authoring::Rgb;
  authoring::writeRgbPng("pic.png", 200, 150, [](int x, int y) -> Rgb {
    if (authoring::inBall(x, y)) return {255, 0, 0};
    if (authoring::inBox(x, y)) return {0, 255, 0};
    return y < 100 ? Rgb{40, 120, 200} : Rgb{200, 180, 100};
  });
  authoring::writeRgbPng("map.png", 200, 150, [](int x, int y) -> Rgb {
    if (authoring::inBall(x, y)) return {255, 0, 0};
    if (authoring::inBox(x, y)) return {0, 255, 0};
    return {0, 0, 0};
  });
  authoring::writeRgbPng("backdrop.png", 320, 200, [](int x, int y) -> Rgb {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90};
  });
  authoring::writeRgbPng("panel.png", 100, 150, [](int x, int y) -> Rgb {
    return {static_cast<uint8_t>(2 * x), 40, static_cast<uint8_t>(y)};
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzz::scratchDir();
  static const bool picturesWritten = (writePictures(), true);
  (void)dir, (void)picturesWritten;

  fuzz::writeFile("m.json", {data, size});
  std::vector<std::string> warnings;
  try {
    buildGameFile(readGameManifest("m.json", warnings));
  } catch (const MakeError&) {
  } catch (const std::length_error&) {
  }
  try {
    buildOverlayFile(readOverlayManifest("m.json", warnings));
  } catch (const MakeError&) {
  } catch (const std::length_error&) {
  }
  return 0;
}
