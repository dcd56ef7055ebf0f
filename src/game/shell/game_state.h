// The one shared record of the whole program: every screen, loader and game
// procedure reads and writes these fields directly.
//
// - Flags hold -1 for true and 0 for false; `gameOver` and `mousePresent`
//   are compared with -1, everything else tests for non-zero.
// - Integers are signed 16-bit unless marked int32 (scores, ticks, positions).
// - Arrays keep the program's bounds (element 0 unused where the game counts
//   from 1); the ones the loaders re-create are vectors.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int16_t kTrue = -1;  // a flag's true; false is 0

// 25 bytes of characters, identical in memory and in the data files.
struct ScoreRecord {
  char gameCode[5];
  char playerName[7];
  char scoreText[5];
  char speedText[4];
  char skillText[4];
};
static_assert(sizeof(ScoreRecord) == 25);

// One playable game of the catalogue (39 bytes in the original layout:
// code, title, file name, four-level flag, level).
struct GameCatalogueEntry {
  char gameCode[5];
  char title[18];
  char fileName[12];  // padded with spaces; trailing spaces are not part of the name
  int16_t fourLevels; // -1: the file holds one four-level game; 0: four one-level games
  int16_t level;      // 0..3, 0 for a four-level game
};

using ScoreTable = std::array<ScoreRecord, 10>;

struct GameState {
  // --- arrays --------------------------------------------------------------
  // Image block from element 1: width x 8, height, then one byte a pixel.
  std::array<int16_t, 32005> imageBuffer{};
  std::array<int16_t, 1736> promptBoxSave{};  // block of (214,160)-(312,194)
  std::vector<uint8_t> fileBuffer = std::vector<uint8_t>(7501);
  std::array<uint8_t, 200 * 150> regionMap{};  // (x, y) at y * 200 + x; region + 1
  std::array<int32_t, 256> palette{};          // packed colours, -1 = leave entry
  std::array<std::array<std::string, 8>, 4> levelText;                       // [level][line]
  std::array<std::array<std::array<std::string, 3>, 76>, 4> clueText;        // [level][clue][line]
  std::array<int16_t, 76> activeClues{};
  std::array<std::string, 5> introLines;    // 1..introLineCount
  std::array<std::string, 5> closingLines;  // 1..closingLineCount
  std::array<std::string, 133> textLines;
  std::array<std::array<int16_t, 3>, 76> cluePointX{};  // [clue][point]
  std::array<std::array<int16_t, 3>, 76> cluePointY{};
  std::array<std::array<uint8_t, 9>, 76> clueMask{};
  std::array<int16_t, 6> recentPicks{};
  std::vector<int32_t> screenOffsets;               // 0..screenCount
  ScoreTable todayScores{};
  ScoreTable gameScores{};
  ScoreTable allTimeScores{};
  std::vector<std::string> gameFileNames;           // 1..n, 12 characters each
  std::vector<GameCatalogueEntry> catalogueScratch; // 1..4n while building
  std::vector<GameCatalogueEntry> catalogue;        // 1..gameCount

  // --- scalars -------------------------------------------------------------
  int16_t mousePresent = 0;
  int16_t mouseX = 0, mouseY = 0;
  int16_t soundOn = 0;
  int16_t camOn = 0;
  int16_t gameCount = 0;
  int16_t selectedGame = 0;
  int16_t listTop = 0;
  // The game file to start highlighted (one the player has just opened), set
  // by the program; empty: the first entry, as always.
  std::string chosenFile;
  std::string dataDir;
  int16_t hasIntroScreen = 0;
  int16_t screenCount = 0;
  int16_t fourLevelGame = 0;
  int16_t screenNumber = 0;
  int16_t level = 0;
  int16_t cluesPerLevel = 0;
  int16_t clueNumber = 0;
  int16_t activeClueCount = 0;
  int16_t introLineCount = 0;
  int16_t closingLineCount = 0;
  int16_t currentClue = 0;
  int16_t markerColour = 0;
  int16_t markerPos = 0;
  int16_t speedLevel = 0;
  int16_t stepTickCount = 0;
  int16_t lastMarkerPos = 0;
  int32_t lastStepTick = 0;
  int32_t lastDialTick = 0;
  int16_t pinsLeft = 0;
  int16_t clueMisses = 0;
  int16_t hitCount = 0;
  int16_t missCount = 0;
  int16_t lostClueCount = 0;
  int32_t score = 0;
  int32_t shownScore = 0;
  int32_t speedTotal = 0;
  int16_t speedRating = 0;
  int16_t skillRating = 0;
  int16_t shownSpeed = 0;
  int16_t shownSkill = 0;
  int16_t scoreAdjusting = 0;
  int16_t gameOver = 0;
  // -1 once a read of the selected game's file failed (since it was last
  // selected): its table in memory is then not the file's, so it is never
  // written back, and the game is not started.
  int16_t gameFileFailed = 0;
  // Outer ends of the two dial needles as last drawn.
  int16_t speedNeedleX = 0, speedNeedleY = 0;
  int16_t skillNeedleX = 0, skillNeedleY = 0;

  // The image block held in imageBuffer / promptBoxSave, from element 1.
  std::span<uint8_t> imageBlock() {
    return {reinterpret_cast<uint8_t*>(&imageBuffer[1]), (imageBuffer.size() - 1) * 2};
  }
  std::span<uint8_t> promptBlock() {
    return {reinterpret_cast<uint8_t*>(&promptBoxSave[1]), (promptBoxSave.size() - 1) * 2};
  }
};

// The single instance; lives for the whole run.
extern GameState gs;

// Back to a freshly created state (a new run of the program in the same
// process, as the headless runner and the tests do).
void resetGameState();

// Every scalar field by its name, for the headless runner's `until` and
// `dump`. Values are widened to int64.
struct ScalarField {
  const char* name;
  int64_t (*get)();
};
std::span<const ScalarField> scalarFields();
