// Loading a chosen game and its screens into the game state.
#include <gtest/gtest.h>

#include "game/data/data.h"
#include "loading.h"
#include "game/scores/scores.h"

namespace {

using fixtures::TempDir;
using fixtures::field;

// Start-up on a directory holding `games`, then select catalogue entry `entry`.
struct Loaded {
  // Selecting comes after the scan because scanGameFiles puts selectedGame back to 1, so an entry
  // chosen earlier would be lost.
  Loaded(const std::vector<std::pair<std::string, GameSource>>& games, int entry = 1)
      : dirWritten((fixtures::writeFixtureDir(dir.path(), games), true)), here(loadingIn(dir.path())) {
    scanGameFiles();
    gs.selectedGame = static_cast<int16_t>(entry);
  }
  TempDir dir;
  // Its value says nothing. It exists so that its initialiser, a comma expression, writes the
  // files at the right moment. Members are initialised in the order they are declared, so the
  // files are there after dir exists and before here starts the rig in that folder. Moving this
  // field changes that order.
  bool dirWritten;
  Rig here;
};

TEST(LoadGameInfo, EachOneLevelGameOfAFileHasItsOwnTableAndTheSamePage) {
  auto game = fixtures::tinyGame(1, false, "Quad", "QD");
  // Every table gets its own name and score, so a table read for the wrong entry shows at once.
  // Entry 3 belongs to k = 2 and must give code QD3, player P2 and score 300.
  for (int k = 0; k < 4; ++k)
    game.scoreTables[k][0] = fixtures::scoreRecord("QD" + std::to_string(k + 1), "P" + std::to_string(k), 100 * (k + 1), 10, 10);
  Loaded run({{"quad.snp", game}});
  ASSERT_EQ(gs.gameCount, 4);
  for (int entry = 1; entry <= 4; ++entry) {
    // Only the selection changes between rounds, with no new scan, so loadGameInfo itself has to
    // replace the table and page of the entry before.
    gs.selectedGame = static_cast<int16_t>(entry);
    loadGameInfo();
    EXPECT_EQ(field(gs.gameScores[0].playerName, 2), "P" + std::to_string(entry - 1)) << entry;
    EXPECT_EQ(scoreValue(gs.gameScores[0]), 100 * entry) << entry;
    EXPECT_EQ(gs.textLines[1], "Quad info line 1") << entry;
    // The code column is six wide, so the first ten characters for entry 3 are QD3, three blanks,
    // P2 and two blanks.
    EXPECT_EQ(gs.textLines[85].substr(0, 10), "QD" + std::to_string(entry) + "   P" + std::to_string(entry - 1) + "  ");
  }
}

TEST(LoadGameInfo, AnEmptyTableShowsTenRowsOfBlanks) {
  Loaded run({{"tiny.snp", fixtures::tinyGame(1)}});
  // Stale text inside the score rows 85 to 94. The loader has to overwrite a row that has no
  // score, not just skip it.
  gs.textLines[90] = "left over";
  loadGameInfo();
  for (int line = 85; line <= 94; ++line) EXPECT_EQ(gs.textLines[line], std::string(33, ' ')) << line;
}

TEST(LoadGameStructure, CountsPlayScreensWithAndWithoutAnIntroduction) {
  struct Case {
    bool intro;
    int16_t screenCount, firstScreen;
  };
  // With an introduction the table is one introduction and two play screens, numbered from 0.
  // Without one it is three play screens, numbered from 1. The offset list has four slots in both
  // cases, one more than the table has entries.
  for (const Case c : {Case{true, 2, 0}, Case{false, 3, 1}}) {
    // Three table entries either way.
    Loaded run({{"tiny.snp", fixtures::tinyGame(c.intro ? 2 : 3, true, "Tiny", "T", c.intro)}});
    loadGameStructure();
    EXPECT_EQ(gs.hasIntroScreen != 0, c.intro);
    EXPECT_EQ(gs.screenCount, c.screenCount);
    EXPECT_EQ(gs.screenNumber, c.firstScreen);
    EXPECT_EQ(gs.screenOffsets.size(), 4u);
    EXPECT_EQ(gs.fourLevelGame, -1);
    EXPECT_EQ(gs.level, 0);
  }
}

TEST(LoadGameStructure, AOneLevelGameStartsAtItsOwnLevel) {
  // Catalogue entries count from 1 and levels from 0, so entry 3 of the file starts at level 2.
  Loaded run({{"quad.snp", fixtures::tinyGame(1, false, "Quad", "QD")}}, 3);
  loadGameStructure();
  EXPECT_EQ(gs.fourLevelGame, 0);
  EXPECT_EQ(gs.level, 2);
}

TEST(LoadScreen, PutsThePictureAndPaletteWhereTheScreenDrawsThem) {
  auto game = fixtures::tinyGame(1);
  game.screens[0].picture[0] = 33;
  // The last pixel of a picture of 200 by 150, which is 30000 bytes. Together with pixel 0 it
  // catches a copy that starts or stops one byte off.
  game.screens[0].picture[29999] = 34;
  // The file holds colours for entries 16 to 255 only, so its index 239 lands in palette entry 16
  // + 239 = 255.
  game.screens[0].palette[239] = 0x010203;
  Loaded run({{"tiny.snp", game}});
  gs.palette[3] = 77;  // entries 0..15 are the program's own
  loadGameStructure();
  loadScreen();
  // The image starts with a four-byte header: the width in bits, 200 pixels of 8 bits being 1600,
  // then the 150 rows. Pixel (x, y) is therefore at 4 + y * 200 + x in the block, which makes
  // (20,20) byte 4024.
  EXPECT_EQ(gs.imageBuffer[1], 1600);
  EXPECT_EQ(gs.imageBuffer[2], 150);
  const auto block = gs.imageBlock();
  EXPECT_EQ(block[4], 33);
  EXPECT_EQ(block[4 + 29999], 34);
  EXPECT_EQ(block[4 + 20 * 200 + 20], fixtures::kFirstBoxColour) << "box 0 at (20,20)";
  EXPECT_EQ(gs.palette[16], fixtures::kBackgroundPacked);
  EXPECT_EQ(gs.palette[17], fixtures::kBoxPacked[0]);
  EXPECT_EQ(gs.palette[255], 0x010203);
  EXPECT_EQ(gs.palette[30], -1) << "an entry the file leaves alone";
  EXPECT_EQ(gs.palette[3], 77);
  // The bytes read from the file must not stay in the shared state once the screen is unpacked.
  EXPECT_TRUE(gs.fileBuffer.empty());
}

TEST(LoadScreen, ReadsMasksPointsAndTheRegionMapOfEveryClue) {
  auto game = fixtures::tinyGame(1);
  auto& screen = game.screens[0];
  // A mask is nine bytes with the highest bit first, so region r is bit 0x80 >> (r % 8) of byte r
  // / 8. Region 71 is the lowest bit of byte 8, the last one there is; region 5 is 0x04 in byte 0.
  screen.clueMask[75] = {0, 0, 0, 0, 0, 0, 0, 0, 0x01};  // region 71
  for (int clue = 0; clue < 76; ++clue)
    for (int point = 0; point < 3; ++point) {
      screen.pointX[clue][point] = static_cast<int16_t>(clue + 100 * point);
      // Negative values check that the sign survives and that x and y are not swapped. Clue 75,
      // point 2 gives -275, which also needs more than one byte.
      screen.pointY[clue][point] = static_cast<int16_t>(-(clue + 100 * point));
    }
  Loaded run({{"tiny.snp", game}});
  loadGameStructure();
  loadScreen();
  EXPECT_EQ(gs.clueMask[0][0], 0x80);
  EXPECT_EQ(gs.clueMask[5][0], 0x04);
  EXPECT_EQ(gs.clueMask[75][8], 0x01);
  for (int clue : {0, 1, 75})
    for (int point = 0; point < 3; ++point) {
      EXPECT_EQ(gs.cluePointX[clue][point], clue + 100 * point) << clue << "/" << point;
      EXPECT_EQ(gs.cluePointY[clue][point], -(clue + 100 * point)) << clue << "/" << point;
    }
  EXPECT_EQ(gs.regionMap, screen.regionMap);
  const fixtures::Box box = fixtures::tinyBox(4);
  // The map holds the box number plus one, because 0 is the background. Box 4 therefore reads 5 at
  // its centre.
  EXPECT_EQ(gs.regionMap[box.centreY() * 200 + box.centreX()], 5);
}

TEST(LoadScreen, ListsTheCurrentLevelsIntroClosingLinesAndCluesAskedOnIt) {
  auto game = fixtures::tinyGame(1);
  auto& screen = game.screens[0];
  screen.levelText[2] = {"", "Look closely", "", "at the boxes", "", "", "Done", ""};
  screen.levelText[3] = {};
  // The first two lines are empty on purpose: text in the third alone is enough to make the clue
  // asked. The file's order here is clue, level, line, while gs.clueText goes by level, clue,
  // line.
  screen.clueText[40][2] = {"", "", "Only on level 3"};
  screen.clueMask[40][0] = 0xFF;  // a mask does not make a clue asked
  screen.clueMask[41][0] = 0xFF;
  Loaded run({{"tiny.snp", game}});
  loadGameStructure();

  struct Case {
    int16_t level;
    std::vector<std::string> intro, closing;
    std::vector<int16_t> clues;
  };
  const std::vector<Case> cases = {
      {0, {"Screen 1 level 1"}, {"Level 1 done"}, {0, 1, 2, 3, 4, 5}},
      {2, {"Look closely", "at the boxes"}, {"Done"}, {0, 1, 2, 3, 4, 5, 40}},
      {3, {}, {}, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    gs.level = c.level;
    loadScreen();
    EXPECT_EQ(gs.introLineCount, static_cast<int16_t>(c.intro.size())) << c.level;
    EXPECT_EQ(gs.closingLineCount, static_cast<int16_t>(c.closing.size())) << c.level;
    // Both line lists are filled from index 1, unlike activeClues below, which starts at 0.
    for (size_t i = 0; i < c.intro.size(); ++i) EXPECT_EQ(gs.introLines[i + 1], c.intro[i]);
    for (size_t i = 0; i < c.closing.size(); ++i) EXPECT_EQ(gs.closingLines[i + 1], c.closing[i]);
    EXPECT_EQ(std::vector<int16_t>(gs.activeClues.begin(), gs.activeClues.begin() + gs.activeClueCount), c.clues)
        << c.level;
    EXPECT_EQ(gs.clueText[c.level][0][0], "Find the red box");
  }
  EXPECT_EQ(gs.clueText[2][40][2], "Only on level 3");

  // The next level of the same screen, without reloading it.
  gs.level = 2;
  // The lists come from texts that loadScreen has already put in the state. The loop above ended
  // on level 3 with six clues and no opening line, so counts of 7 and 2 show that they were
  // rebuilt.
  buildLevelLists();
  EXPECT_EQ(gs.activeClueCount, 7);
  EXPECT_EQ(gs.introLineCount, 2);
}

TEST(LoadScreen, AnIntroductionScreenKeepsThePreviousScreensCluesAndMap) {
  auto game = fixtures::tinyGame(1, true, "Tiny", "T", true);
  Loaded run({{"tiny.snp", game}});
  loadGameStructure();
  // The play screen is loaded first so that there is a map and a clue list for the introduction to
  // leave alone. Only then does number 0 bring in its own opening lines.
  gs.screenNumber = 1;
  loadScreen();
  const auto map = gs.regionMap;
  const int16_t clues = gs.activeClueCount;
  gs.screenNumber = 0;
  loadScreen();
  EXPECT_EQ(gs.regionMap, map);
  EXPECT_EQ(gs.activeClueCount, clues);
  EXPECT_EQ(gs.clueText[0][2][0], "Find the blue box");
  EXPECT_EQ(gs.introLines[1], "Welcome to the tiny game");
  EXPECT_EQ(gs.palette[16], fixtures::kBackgroundPacked);
}

TEST(LoadScreen, ANumberOutsideTheScreenTableLoadsNothingFromTheFile) {
  Loaded run({{"tiny.snp", fixtures::tinyGame(1)}});
  loadGameStructure();
  gs.screenNumber = 1;
  loadScreen();
  const auto map = gs.regionMap;
  // The file has one play screen, number 1. The values are the one just past it, one below the
  // table, and the largest an int16_t holds, where adding 1 in that type would not fit.
  for (int16_t number : {int16_t{2}, int16_t{-1}, int16_t{32767}}) {
    gs.screenNumber = number;
    loadScreen();
    EXPECT_EQ(gs.regionMap, map) << number;
    // The picture is blank after a refused number, while the map is still the one from screen 1.
    EXPECT_EQ(gs.imageBlock()[4], 0) << number;
  }
}

}  // namespace
