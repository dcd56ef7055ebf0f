// Writes the fixture part of the seed corpora (fuzz/corpus/): the tests'
// small game files and overlay, as the writers build them. The demo's part
// is cut from build/demo by refresh_corpus.sh, which also runs this.
//
//   fuzz_make_seeds CORPUS_DIR
#include <cstdio>
#include <string>

#include "game/data/writer.h"
#include "fuzz_support.h"
#include "support/fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  fuzz::writeFile(dir + "/game/tiny-four-levels.snp", buildGameFile(fixtures::tinyGame(1, true)));
  fuzz::writeFile(dir + "/game/tiny-one-level.snp", buildGameFile(fixtures::tinyGame(1, false)));
  GameSource withIntro = fixtures::tinyGame(1, true, "Tiny Game", "TINY", true);
  withIntro.scoreTables[0][0] = fixtures::scoreRecord("TINY", "ANN", 500, 100, 800);
  fuzz::writeFile(dir + "/game/tiny-intro-scores.snp", buildGameFile(withIntro));
  fuzz::writeFile(dir + "/overlay/tiny.ovl", buildOverlayFile(fixtures::tinyOverlay()));
  return 0;
}
