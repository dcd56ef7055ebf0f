// Writes the browser test's game files into a folder: the tests' tiny
// overlay and a one-screen game of four one-level games in which every
// clue is the whole picture, so a scripted player that clicks anywhere on
// it hits every clue and the game ends with a score after five clicks.
#include <cstdio>
#include <exception>

#include "support/fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: snaphit-web-fixture DIR\n");
    return 2;
  }
  try {
    GameSource game = fixtures::tinyGame(1, false, "Web Test", "WEBT");
    ScreenSource& screen = game.screens.back();
    screen.regionMap.fill(1);
    for (auto& mask : screen.clueMask) mask = {};
    for (int k = 0; k < fixtures::kBoxCount; ++k) screen.clueMask[k][0] = 0x80;
    fixtures::writeFixtureDir(argv[1], {{"webtest.snp", game}}, fixtures::playableOverlay());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snaphit-web-fixture: %s\n", e.what());
    return 1;
  }
  return 0;
}
