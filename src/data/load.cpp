// Loading the parts of a game file that play needs: the information page
// and score table of the selected game, its screen table, and one screen.
//
// - Positions and lengths are used as stored; where they point outside the
//   file the bytes read as zero (DataFile::readAt), so a damaged file shows
//   empty texts and a black picture rather than failing.
// - A negative block length counts as 0; a length beyond 32767 advances past
//   the whole block but only its first 32767 bytes are decoded.
// - A game file that has gone since start-up reads as all zeros.
#include <algorithm>

#include "data/data.h"
#include "data/data_io.h"
#include "data/format.h"
#include "platform/little_endian.h"
#include "scores/scores.h"
#include "shell/game_state.h"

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

}  // namespace

void buildLevelLists() {
  buildIntroAndClosingLines();
  buildActiveClues();
}

void loadGameInfo() {
  const GameCatalogueEntry* entry = selectedEntry();
  if (!entry) return;
  {
    DataFile file(entryFileName(*entry));
    const int64_t table = entry->fourLevels == format::kLevelLayoutFourLevels
                              ? format::kFourLevelTableOffset
                              : format::kOneLevelTablesOffset +
                                    static_cast<int64_t>(format::kScoreTableSize) * entry->level;
    file.readAt(table, {reinterpret_cast<uint8_t*>(gs.gameScores.data()), sizeof gs.gameScores});
    const int64_t info = offsetOf(file.int32At(format::kInfoBlockPosOffset));
    file.blockAt(info + 4, file.int32At(info), gs.fileBuffer);
  }
  StringCursor strings(gs.fileBuffer);
  for (int line = 1; line <= format::kInfoPageLines; ++line) gs.textLines[line] = strings.next();
  for (int r = 0; r < format::kScoreRecords; ++r)
    gs.textLines[kGameScoreLine + r] =
        scoreValue(gs.gameScores[r]) > 0 ? formatScoreLine(gs.gameScores[r]) : std::string(33, ' ');
}

void loadGameStructure() {
  const GameCatalogueEntry* entry = selectedEntry();
  if (!entry) return;
  DataFile file(entryFileName(*entry));
  gs.hasIntroScreen = file.int16At(format::kHasIntroOffset);
  const int64_t table = offsetOf(file.int32At(format::kScreenTablePosOffset));
  const int count = std::max<int16_t>(file.int16At(table), 0);
  gs.screenOffsets.assign(count + 1, 0);
  std::vector<uint8_t> positions(4 * static_cast<size_t>(count));
  file.readAt(table + 2, positions);
  const int first = gs.hasIntroScreen ? 0 : 1;
  for (int i = 0; i < count; ++i) gs.screenOffsets[first + i] = le::int32(&positions[4 * i]);
  gs.screenCount = static_cast<int16_t>(gs.hasIntroScreen ? count - 1 : count);
  gs.screenNumber = static_cast<int16_t>(first);
  gs.fourLevelGame = entry->fourLevels;
  gs.level = entry->level;
}

void loadScreen() {
  const GameCatalogueEntry* entry = selectedEntry();
  if (!entry) return;
  DataFile file(entryFileName(*entry));
  // A screen number outside the table reads as a screen at no position.
  const bool known = gs.screenNumber >= 0 && static_cast<size_t>(gs.screenNumber) < gs.screenOffsets.size();
  int64_t at = known ? offsetOf(gs.screenOffsets[gs.screenNumber]) : kNowhere;

  const int32_t mapLength = storedLength(file.int32At(at));
  const int32_t textLength = storedLength(file.int32At(at + 4));
  const int32_t clueLength = storedLength(file.int32At(at + 8));
  at += 12;

  gs.imageBuffer[kImageWidthWord] = format::kPictureWidth * 8;
  gs.imageBuffer[kImageHeightWord] = format::kPictureHeight;
  file.readAt(at, gs.imageBlock().subspan(kImagePixelsByte, format::kPictureBytes));
  at += format::kPictureBytes;

  uint8_t colours[format::kPaletteBytes];
  file.readAt(at, colours);
  for (int i = 0; i < format::kPaletteEntries; ++i)
    gs.palette[format::kPaletteFirstEntry + i] = le::int32(&colours[4 * i]);
  at += format::kPaletteBytes;

  file.blockAt(at, textLength, gs.fileBuffer);
  at += textLength;
  {
    StringCursor strings(gs.fileBuffer);
    for (auto& level : gs.levelText)
      for (auto& line : level) line = strings.next();
  }
  buildIntroAndClosingLines();

  // A screen without clues (the introduction) keeps the previous screen's
  // clues, masks, points and map.
  if (clueLength > 0) {
    file.blockAt(at, clueLength, gs.fileBuffer);
    at += clueLength;
    StringCursor strings(gs.fileBuffer);
    for (int clue = 0; clue < format::kClues; ++clue)
      for (int level = 0; level < format::kLevels; ++level)
        for (auto& line : gs.clueText[level][clue]) line = strings.next();
    buildActiveClues();

    uint8_t masks[format::kMasksBytes];
    file.readAt(at, masks);
    at += format::kMasksBytes;
    for (int clue = 0; clue < format::kClues; ++clue)
      std::copy_n(masks + clue * format::kMaskBytes, format::kMaskBytes, gs.clueMask[clue].begin());

    // Point-major: point 0 of every clue, then point 1, then point 2.
    for (auto* points : {&gs.cluePointX, &gs.cluePointY}) {
      uint8_t raw[format::kPointsBytes];
      file.readAt(at, raw);
      at += format::kPointsBytes;
      for (int point = 0; point < format::kCluePoints; ++point)
        for (int clue = 0; clue < format::kClues; ++clue)
          (*points)[clue][point] = le::int16(&raw[2 * (point * format::kClues + clue)]);
    }

    file.blockAt(at, mapLength, gs.fileBuffer);
    decodeRegionMap(gs.fileBuffer, gs.regionMap);
  }
  gs.fileBuffer.clear();
}
