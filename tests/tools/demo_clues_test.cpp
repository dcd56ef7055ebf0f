// The demo files as built: every clue the game can ask names regions that
// are in the picture's map, and its three reference points (where CAM pulls
// the pointer) lie on one of them; a click anywhere within a thing's
// outline, its gaps filled, hits it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/data/format.h"
#include "make/clue_source.h"
#include "make/file_reader.h"
#include "make/outlines.h"

namespace {

ParsedGame demoGame(const char* name) {
  const std::string path = std::string(SNAPHIT_BINARY_DIR "/demo/") + name;
  std::vector<uint8_t> bytes;
  std::string error;
  ParsedGame game;
  ReadProblems problems;
  EXPECT_TRUE(readWholeFile(path, bytes, error)) << path << ": " << error;
  EXPECT_TRUE(parseGameFile(bytes, game, problems)) << path;
  return game;
}

bool asked(const ScreenSource& screen, int clue) {
  for (const auto& level : screen.clueText[clue])
    for (const auto& line : level)
      if (!line.empty()) return true;
  return false;
}

}  // namespace

TEST(DemoClues, EachAskedClueHasRegionsInTheMapAndItsPointsOnThem) {
  for (const char* name : {"tour.snp", "quick.snp"}) {
    const std::string path = std::string(SNAPHIT_BINARY_DIR "/demo/") + name;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(readWholeFile(path, bytes, error)) << path << ": " << error;
    ParsedGame game;
    ReadProblems problems;
    ASSERT_TRUE(parseGameFile(bytes, game, problems)) << path;
    for (size_t s = 0; s < game.source.screens.size(); ++s) {
      const ScreenSource& screen = game.source.screens[s];
      if (!screen.hasClues) continue;
      std::array<int, 256> cells{};
      for (uint8_t cell : screen.regionMap) ++cells[cell];
      for (int c = 0; c < format::kClues; ++c) {
        bool asked = false;
        for (const auto& level : screen.clueText[c])
          for (const auto& line : level) asked = asked || !line.empty();
        if (!asked) continue;
        SCOPED_TRACE(std::string(name) + " screen " + std::to_string(screenNumberOf(game.source, s)) +
                     " clue " + std::to_string(c));
        const std::vector<int> regions = acceptedRegions(screen.clueMask[c]);
        EXPECT_FALSE(regions.empty());
        for (int r : regions) EXPECT_GT(cells[r + 1], 0) << "region " << r << " has no pixel";
        for (int p = 0; p < format::kCluePoints; ++p) {
          const int x = screen.pointX[c][p], y = screen.pointY[c][p];
          ASSERT_TRUE(x >= 0 && x < format::kPictureWidth && y >= 0 && y < format::kPictureHeight)
              << "point " << p << " at " << x << "," << y;
          const int region = screen.regionMap[y * format::kPictureWidth + x] - 1;
          EXPECT_NE(std::find(regions.begin(), regions.end(), region), regions.end())
              << "point " << p << " at " << x << "," << y << " is on region " << region;
        }
      }
    }
  }
}

TEST(DemoClues, AClickAnywhereWithinAThingsOutlineHitsIt) {
  for (const char* name : {"tour.snp", "quick.snp"}) {
    const ParsedGame game = demoGame(name);
    for (size_t s = 0; s < game.source.screens.size(); ++s) {
      const ScreenSource& screen = game.source.screens[s];
      if (!screen.hasClues) continue;
      for (int c = 0; c < format::kClues; ++c) {
        const std::vector<int> regions = acceptedRegions(screen.clueMask[c]);
        // A clue of several regions takes a thing with its painted likenesses, whose outline is no one hull.
        if (!asked(screen, c) || regions.size() != 1) continue;
        SCOPED_TRACE(std::string(name) + " screen " + std::to_string(screenNumberOf(game.source, s)) +
                     " clue " + std::to_string(c) + " region " + std::to_string(regions[0]));
        // The game judges a click on the 3x3 cells round it.
        const auto hits = [&](PictureCell at) {
          for (int y = at.y - 1; y <= at.y + 1; ++y)
            for (int x = at.x - 1; x <= at.x + 1; ++x)
              if (x >= 0 && y >= 0 && x < format::kPictureWidth && y < format::kPictureHeight &&
                  screen.regionMap[y * format::kPictureWidth + x] == regions[0] + 1)
                return true;
          return false;
        };
        const OutlineMisses m = outlineMisses(screen.regionMap, regions[0], hits);
        if (m.centre) ADD_FAILURE() << "the middle of its outline " << m.centre->x << "," << m.centre->y << " misses";
        if (!m.cells.empty())
          ADD_FAILURE() << m.cells.size() << " cell(s) within its outline miss, the first at " << m.cells[0].x << ","
                        << m.cells[0].y;
      }
    }
  }
}
