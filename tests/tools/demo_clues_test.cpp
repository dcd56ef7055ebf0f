// The demo files as built: every clue the game can ask names regions that
// are in the picture's map, and its three reference points (where CAM pulls
// the pointer) lie on one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/data/format.h"
#include "make/clue_source.h"
#include "make/file_reader.h"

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
