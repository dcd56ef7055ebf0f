// Writes the browser test's game files into a folder: the tests' tiny
// overlay and a one-screen game of four one-level games in which every
// clue is the whole picture, so a scripted player that clicks anywhere on
// it hits every clue and the game ends with a score after five clicks.
// With "halves" every clue is the picture's left half (drawn in the first
// box's colour) and the right half is another thing, so a click there
// misses: the touch tests and the window's click test play it.
#include <cstdio>
#include <exception>
#include <string>

#include "support/fixtures.h"

int main(int argc, char** argv) {
  const bool halves = argc == 3 && std::string(argv[2]) == "halves";
  if (argc != 2 && !halves) {
    std::fprintf(stderr, "usage: snaphit-web-fixture DIR [halves]\n");
    return 2;
  }
  try {
    GameSource game = fixtures::tinyGame(1, false, "Web Test", "WEBT");
    ScreenSource& screen = game.screens.back();
    screen.regionMap.fill(1);
    if (halves) {
      constexpr int kWidth = 200, kHeight = 150, kHalf = kWidth / 2;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const size_t at = static_cast<size_t>(y) * kWidth + x;
          screen.regionMap[at] = x < kHalf ? 1 : 2;
          screen.picture[at] = static_cast<uint8_t>(x < kHalf ? fixtures::kFirstBoxColour : fixtures::kBackgroundColour);
        }
    }
    for (auto& mask : screen.clueMask) mask = {};
    for (int k = 0; k < fixtures::kBoxCount; ++k) screen.clueMask[k][0] = 0x80;
    fixtures::writeFixtureDir(argv[1], {{"webtest.snp", game}}, fixtures::playableOverlay());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snaphit-web-fixture: %s\n", e.what());
    return 1;
  }
  return 0;
}
