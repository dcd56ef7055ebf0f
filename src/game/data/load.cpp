// Loading the parts of a game file that play needs: the information page
// and score table of the selected game, its screen table, and one screen.
//
// - Positions and lengths are used as stored; where they point outside the
//   file the bytes read as zero (DataFile::readAt), so a damaged file shows
//   empty texts and a black picture rather than failing.
// - A negative block length counts as 0; a length beyond 32767 advances past
//   the whole block but only its first 32767 bytes are decoded.
// - A read that fails (a file gone since start-up, an I/O error) is not
//   taken as zeros: it marks the game's file as failed (gameFileFailed), so
//   its table is never written over, and play does not start or ends.
#include <algorithm>

#include "game/data/data.h"
#include "game/data/data_io.h"
#include "game/data/format.h"
#include "game/data/records.h"
#include "bytes/little_endian.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "machine/notice.h"

namespace {

constexpr int kGameScoreLine = 85;  // textLines 85..94: the current-game page
constexpr int kImageWidthWord = 1, kImageHeightWord = 2;
constexpr int kImagePixelsByte = 4;  // word 3 of imageBuffer, counted from word 1

const GameCatalogueEntry* selectedEntry() {
  if (gs.selectedGame < 1 || static_cast<size_t>(gs.selectedGame) >= gs.catalogue.size()) return nullptr;
  return &gs.catalogue[gs.selectedGame];
}

std::string entryFileName(const GameCatalogueEntry& entry) {
  return gs.dataDir + trimmedName(std::string(entry.fileName, sizeof entry.fileName));
}

// Position 0 or less names no byte; it stays far below offset 0 however much
// is added to it, so everything read from it is zero.
constexpr int64_t kNowhere = -(int64_t{1} << 40);
int64_t offsetOf(int32_t position) { return position > 0 ? static_cast<int64_t>(position) - 1 : kNowhere; }

int32_t storedLength(int32_t length) { return std::max<int32_t>(length, 0); }

void buildIntroAndClosingLines() {
  gs.introLineCount = 0;
  gs.closingLineCount = 0;
  if (gs.level < 0 || gs.level >= format::kLevels) return;
  for (int line = 0; line < format::kIntroLines; ++line)
    if (!gs.levelText[gs.level][line].empty()) gs.introLines[++gs.introLineCount] = gs.levelText[gs.level][line];
  for (int line = format::kIntroLines; line < format::kLevelLines; ++line)
    if (!gs.levelText[gs.level][line].empty())
      gs.closingLines[++gs.closingLineCount] = gs.levelText[gs.level][line];
}

void buildActiveClues() {
  gs.activeClueCount = 0;
  if (gs.level < 0 || gs.level >= format::kLevels) return;
  for (int clue = 0; clue < format::kClues; ++clue) {
    const auto& lines = gs.clueText[gs.level][clue];
    if (std::any_of(lines.begin(), lines.end(), [](const std::string& s) { return !s.empty(); }))
      gs.activeClues[gs.activeClueCount++] = static_cast<int16_t>(clue);
  }
}

// The words after the seal, as the game reads a damaged file: zero where
// the file has none.
records::GameFixedPart fixedPart(DataFile& file) {
  const std::vector<uint8_t> start = file.bytesAt(0, format::kHeadersOffset);
  ByteReader r(start);
  records::GameFixedPart fixed;
  records::syncFixedPart(r, fixed);
  return fixed;
}

// After the last read of an operation: a failure is said once to the player
// (on standard error, and wherever the program shows notices) and marks the
// file.
bool readWhole(const DataFile& file, const std::string& name) {
  if (!file.failed()) return true;
  if (gs.gameFileFailed == 0)
    machine::tellPlayer(name + " could not be read: " + file.whyFailed() + "; its high scores are left as they are");
  gs.gameFileFailed = kTrue;
  return false;
}

}  // namespace

void buildLevelLists() {
  buildIntroAndClosingLines();
  buildActiveClues();
}

void loadGameInfo() {
  const GameCatalogueEntry* entry = selectedEntry();
  if (!entry) return;
  gs.gameFileFailed = 0;
  {
    const std::string name = entryFileName(*entry);
    DataFile file(name);
    const bool fourLevels = entry->fourLevels == format::kLevelLayoutFourLevels;
    file.readAt(format::scoreTableOffset(fourLevels, fourLevels ? 0 : entry->level), records::rawBytes(gs.gameScores));
    readLinesAt(file, offsetOf(fixedPart(file).infoBlockPos),
                std::span(gs.textLines).subspan(1, format::kInfoPageLines), gs.fileBuffer);
    // Shown as empty, never saved so.
    if (!readWhole(file, name)) gs.gameScores = ScoreTable{};
  }
  for (int r = 0; r < format::kScoreRecords; ++r)
    gs.textLines[kGameScoreLine + r] =
        scoreValue(gs.gameScores[r]) > 0 ? formatScoreLine(gs.gameScores[r]) : std::string(33, ' ');
}

void loadGameStructure() {
  const GameCatalogueEntry* entry = selectedEntry();
  if (!entry) return;
  const std::string name = entryFileName(*entry);
  DataFile file(name);
  const records::GameFixedPart fixed = fixedPart(file);
  gs.hasIntroScreen = fixed.hasIntroScreen;
  const int64_t table = offsetOf(fixed.screenTablePos);
  const int count = std::max<int16_t>(file.int16At(table), 0);
  gs.screenOffsets.assign(count + 1, 0);
  const std::vector<uint8_t> positions = file.bytesAt(table + 2, 4 * static_cast<size_t>(count));
  ByteReader r(positions);
  const int first = gs.hasIntroScreen ? 0 : 1;
  for (int i = 0; i < count; ++i) r.i32(gs.screenOffsets[first + i]);
  gs.screenCount = static_cast<int16_t>(gs.hasIntroScreen ? count - 1 : count);
  gs.screenNumber = static_cast<int16_t>(first);
  gs.fourLevelGame = entry->fourLevels;
  gs.level = entry->level;
  readWhole(file, name);
}

void loadScreen() {
  const GameCatalogueEntry* entry = selectedEntry();
  if (!entry) return;
  const std::string name = entryFileName(*entry);
  DataFile file(name);
  // A screen number outside the table reads as a screen at no position.
  const bool known = gs.screenNumber >= 0 && static_cast<size_t>(gs.screenNumber) < gs.screenOffsets.size();
  int64_t at = known ? offsetOf(gs.screenOffsets[gs.screenNumber]) : kNowhere;

  records::ScreenLengths lengths;
  gs.imageBuffer[kImageWidthWord] = format::kPictureWidth * 8;
  gs.imageBuffer[kImageHeightWord] = format::kPictureHeight;
  {
    const std::vector<uint8_t> fixed = file.bytesAt(at, format::kScreenRecordFixedBytes);
    ByteReader r(fixed);
    records::syncScreenPicture(r, lengths, gs.imageBlock().subspan(kImagePixelsByte, format::kPictureBytes),
                               std::span(gs.palette).subspan(format::kPaletteFirstEntry, format::kPaletteEntries));
    at += format::kScreenRecordFixedBytes;
  }
  const int32_t mapLength = storedLength(lengths.map);
  const int32_t textLength = storedLength(lengths.text);
  const int32_t clueLength = storedLength(lengths.clue);

  file.blockAt(at, textLength, gs.fileBuffer);
  at += textLength;
  {
    ByteReader strings(gs.fileBuffer);
    records::syncLevelText(strings, gs.levelText);
  }
  buildIntroAndClosingLines();

  // A screen without clues (the introduction) keeps the previous screen's
  // clues, masks, points and map.
  if (clueLength > 0) {
    file.blockAt(at, clueLength, gs.fileBuffer);
    at += clueLength;
    ByteReader strings(gs.fileBuffer);
    records::syncClueText(strings, [](int clue, int level, int line) -> std::string& {
      return gs.clueText[level][clue][line];
    });
    buildActiveClues();

    const std::vector<uint8_t> shapes = file.bytesAt(at, records::kClueShapeBytes);
    ByteReader r(shapes);
    records::syncClueShapes(r, gs.clueMask, gs.cluePointX, gs.cluePointY);
    at += records::kClueShapeBytes;

    file.blockAt(at, mapLength, gs.fileBuffer);
    decodeRegionMap(gs.fileBuffer, gs.regionMap);
  }
  gs.fileBuffer.clear();
  // A screen that could not be read ends the game, as Close Game would.
  if (!readWhole(file, name)) gs.gameOver = -1;
}
