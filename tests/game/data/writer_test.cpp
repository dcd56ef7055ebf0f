// The writers lay files out where the readers look for them.
#include <gtest/gtest.h>

#include <cstring>

#include "game/data/check.h"
#include "game/data/format.h"
#include "support/fixtures.h"

namespace {

using fixtures::int16In;
using fixtures::int32In;

// Builds small games and overlays in memory and checks the resulting bytes at literal offsets
// instead of going through the readers. In a game file the path runs from the offset stored at 34
// to the screen table, from there to a screen's record, and over the lengths at its start to the
// clue texts, masks and points. In an overlay the pages at the end are reached by hopping from one
// length to the next.
std::string textAt(const std::vector<uint8_t>& b, size_t offset, size_t n) {
  return std::string(b.begin() + offset, b.begin() + offset + n);
}

TEST(GameFileWriter, FourLevelGameHasItsHeaderAndTableAtTheFixedOffsets) {
  auto game = fixtures::tinyGame(2, true, "Boxes", "BOX");
  game.scoreTables[0][0] = fixtures::scoreRecord("BOX", "ANN", 850, 123, 700);
  const auto bytes = buildGameFile(game);

  EXPECT_EQ(textAt(bytes, 3, 7), "SNAPHIT");
  EXPECT_TRUE(checkFieldMatches(std::span(bytes).subspan(10, 8), bytes.size()));
  EXPECT_EQ(int16In(bytes, 42), -1);
  EXPECT_EQ(textAt(bytes, 44, 23), "BOX  Boxes             ");
  // A four-level game has a single 23-byte header at 44, so its score table follows at 44 + 23 =
  // 67.
  EXPECT_EQ(textAt(bytes, 67, 25), "BOX  ANN      850 123 700");
  // The screen table lists two records, each starting with its three lengths.
  const int32_t table = int32In(bytes, 34) - 1;
  ASSERT_EQ(int16In(bytes, table), 2);
  // Stored offsets count from one, hence the - 1 here and for the table itself. The first entry
  // comes right after the table's two-byte count.
  const int32_t first = int32In(bytes, table + 2) - 1;
  // Per level "Screen 1 level N" and "Level N done" (17 + 13 bytes) and six empty lines.
  EXPECT_EQ(int32In(bytes, first + 4), 4 * (17 + 13 + 6));
  EXPECT_GT(int32In(bytes, first + 8), 0);
}

TEST(GameFileWriter, StoresClueTextsClueByClueAndPointsPointByPoint) {
  auto game = fixtures::tinyGame(1);
  auto& screen = game.screens[0];
  screen.clueText[0][1][0] = "L2";  // clue 0, second level
  screen.clueMask[5] = {0, 0, 0, 0, 0, 0, 0, 0, 0x3C};
  screen.pointX[1][2] = 1234;   // clue 1, point 2
  screen.pointY[75][0] = -77;   // clue 75, point 0
  const auto bytes = buildGameFile(game);
  const int32_t record = int32In(bytes, int32In(bytes, 34) - 1 + 2) - 1;
  const int32_t textLength = int32In(bytes, record + 4);
  const int32_t clueLength = int32In(bytes, record + 8);
  // Three four-byte lengths open the record, then come two blocks of fixed size, 30000 and 960
  // bytes, and the texts, whose size only the record knows.
  const size_t clues = record + 12 + 30000 + 960 + textLength;
  // Clue 0's three lines of the first level, then its lines of the second.
  EXPECT_EQ(textAt(bytes, clues, 17), "\x10" "Find the red box");
  // An empty line still costs its length byte. The first line takes 1 + 16 bytes, so the two empty
  // ones sit at 17 and 18 and the second level starts at 19.
  EXPECT_EQ(bytes[clues + 17], 0);
  EXPECT_EQ(bytes[clues + 18], 0);
  EXPECT_EQ(textAt(bytes, clues + 19, 3), "\x02" "L2");
  const size_t masks = clues + clueLength;
  EXPECT_EQ(bytes[masks + 5 * 9 + 8], 0x3C);
  // The masks take 76 clues * 9 bytes = 684, and each coordinate block 76 clues * 3 points * 2
  // bytes = 456.
  const size_t pointX = masks + 684, pointY = pointX + 456;
  // In memory the clue is the first index, in the file the point is: pointX[1][2] lands at 2 * (2
  // * 76 + 1) = 306 bytes into its block.
  EXPECT_EQ(int16In(bytes, pointX + 2 * (2 * 76 + 1)), 1234);
  EXPECT_EQ(int16In(bytes, pointY + 2 * 75), -77);
}

TEST(GameFileWriter, OneLevelGamesHaveFourHeadersAndFourTables) {
  auto game = fixtures::tinyGame(1, false, "Boxes", "BOX");
  for (int k = 0; k < 4; ++k) game.scoreTables[k][0] = fixtures::scoreRecord("BOX", "P" + std::to_string(k), 10 + k, 1, 1);
  const auto bytes = buildGameFile(game);
  EXPECT_EQ(int16In(bytes, 42), 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(textAt(bytes, 44 + 23 * k, 23), "BOX" + std::to_string(k + 1) + " Boxes " + std::to_string(k + 1) + "           ");
    // Four headers end at 44 + 4 * 23 = 136, where the tables begin, 250 bytes apart. The name
    // starts five bytes into a row, so for k = 2 it is at 136 + 500 + 5 = 641.
    EXPECT_EQ(textAt(bytes, 136 + 250 * k + 5, 2), "P" + std::to_string(k));
  }
}

TEST(GameFileWriter, RefusesWhatTheFormatCannotHold) {
  auto game = fixtures::tinyGame(1);
  // 256 characters are one more than a single length byte can count.
  game.infoLines[3] = std::string(256, 'x');
  EXPECT_THROW(buildGameFile(game), std::length_error);
}

TEST(OverlayWriter, PlacesEveryPartAtItsOffset) {
  auto overlay = fixtures::tinyOverlay();
  overlay.allTimeScores[0] = fixtures::scoreRecord("BOX", "ANN", 850, 123, 700);
  overlay.backdrop[0] = 200;
  overlay.panel[0] = 201;
  overlay.backdropPalette[0] = 0x030201;
  const auto bytes = buildOverlayFile(overlay);
  EXPECT_TRUE(checkFieldMatches(std::span(bytes).subspan(10, 8), bytes.size()));
  EXPECT_EQ(textAt(bytes, 32 + 5, 3), "ANN");
  EXPECT_EQ(bytes[282], 200);
  EXPECT_EQ(int32In(bytes, 64282), 0x030201);
  EXPECT_EQ(bytes[65243], 201);
  // A page's length does not include its own four bytes: the page starts at 80257, and its first
  // text at 80258, after that line's length byte.
  const int32_t page2 = int32In(bytes, 80253);
  EXPECT_EQ(textAt(bytes, 80258, 13), "Page 2 line 1");
  const int32_t page3 = int32In(bytes, 80257 + page2);
  // The block after page 3 has a length of its own and must end exactly at the end of the file, so
  // a stray or lost byte anywhere in the tail shows up here.
  EXPECT_EQ(80257 + page2 + 4 + page3 + 4 + int32In(bytes, 80257 + page2 + 4 + page3), (int32_t)bytes.size());
}

}  // namespace
