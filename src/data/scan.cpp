// Start-up: find the game files, keep the good ones, build the catalogue
// sorted by title, check the overlay and read its table and pages, then load
// the first game's page and table and set the high-score headings.
//
// - A file that passed the length test but cannot be opened is skipped like
//   a bad one.
// - Game files are opened read-only here: reading needs no write access.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "data/check.h"
#include "data/data.h"
#include "data/data_io.h"
#include "data/format.h"
#include "platform/platform.h"
#include "scores/scores.h"
#include "shell/game_state.h"
#include "shell/keys.h"
#include "shell/waits.h"

namespace {

constexpr int16_t kMessageColour = 15;
constexpr int16_t kMessageRows[3] = {74, 84, 104};
constexpr int kFirstPalettePinned = 0, kPalettePinned = 16;
constexpr int kAllTimeScoreLine = 101;  // textLines 101..110
constexpr int kOverlayPageFirstLine = 17;
constexpr const char* kGamePattern = "*.snp";
constexpr const char* kHeading = "Game  Name    Score  Speed  Skill ";
constexpr const char* kRule = "---------------------------------";

struct Heading {
  int line;
  const char* text;
};
constexpr Heading kHeadings[] = {
    {65, "    ---Today's High Scores---     "},     {67, kHeading}, {68, kRule},
    {81, "  ---Current Game High Scores---  "},     {83, kHeading}, {84, kRule},
    {97, "   ---All Time High Scores---     "},     {99, kHeading}, {100, kRule},
};

struct MessageLine {
  int16_t column;
  const char* text;
};

// The blips sound whatever the sound switch says: it is not set yet.
void failWith(const MessageLine (&lines)[3]) {
  threeBlips();
  for (int i = 0; i < 3; ++i) drawText(kMessageRows[i], lines[i].column, lines[i].text, kMessageColour);
  gs.gameCount = 0;
  waitForKey();
}

void setField(char* field, size_t width, const uint8_t* bytes) { std::memcpy(field, bytes, width); }

// Adds the catalogue entries of one game file when it is good.
void examineGameFile(const std::string& paddedName) {
  const int32_t size = fileSize(paddedName);
  if (size < format::kMinGameFileSize) return;
  DataFile file(paddedName);
  if (!file.isOpen()) return;

  uint8_t start[10];
  file.readAt(0, start);
  if (std::memcmp(start + format::kSignatureOffset, format::kSignature.data(), format::kSignature.size()) != 0)
    return;
  uint8_t check[10];
  file.readAt(format::kCheckOffset, check);
  if (!checkFieldMatches(std::span(check).first(format::kCheckDigits), size)) return;

  const bool fourLevels = file.int16At(format::kLevelLayoutOffset) == format::kLevelLayoutFourLevels;
  const int games = fourLevels ? 1 : format::kOneLevelGames;
  // The count is 16-bit; a directory of more games than it holds keeps the
  // first ones.
  if (gs.gameCount > std::numeric_limits<int16_t>::max() - games) return;
  uint8_t headers[format::kOneLevelGames * format::kHeaderSize];
  file.readAt(format::kHeadersOffset, std::span(headers).first(games * format::kHeaderSize));
  for (int k = 0; k < games; ++k) {
    GameCatalogueEntry& entry = gs.catalogueScratch.at(++gs.gameCount);
    const uint8_t* header = headers + k * format::kHeaderSize;
    setField(entry.gameCode, sizeof entry.gameCode, header);
    setField(entry.title, sizeof entry.title, header + format::kGameCodeSize);
    std::memset(entry.fileName, ' ', sizeof entry.fileName);
    std::memcpy(entry.fileName, paddedName.data(), std::min(paddedName.size(), sizeof entry.fileName));
    entry.fourLevels = fourLevels ? -1 : 0;
    entry.level = static_cast<int16_t>(fourLevels ? 0 : k);
  }
}

// False when the overlay is missing, too short or fails its check.
bool readOverlay() {
  const std::string name = overlayFileName();
  const int32_t size = fileSize(name);
  if (size < format::kMinOverlaySize) return false;
  DataFile file(name);
  if (!file.isOpen()) return false;
  uint8_t check[10];
  file.readAt(format::kCheckOffset, check);
  if (!checkFieldMatches(std::span(check).first(format::kCheckDigits), size)) return false;

  file.readAt(format::kAllTimeTableOffset,
              {reinterpret_cast<uint8_t*>(gs.allTimeScores.data()), sizeof gs.allTimeScores});
  // The three pages follow one another; each starts right after the last.
  int64_t at = format::kOverlayInfoOffset;
  for (int page = 0; page < format::kOverlayInfoPages; ++page) {
    const int32_t length = std::max<int32_t>(file.int32At(at), 0);
    file.blockAt(at + 4, length, gs.fileBuffer);
    at += 4 + static_cast<int64_t>(length);
    StringCursor strings(gs.fileBuffer);
    for (int line = 0; line < format::kInfoPageLines; ++line)
      gs.textLines[kOverlayPageFirstLine + format::kInfoPageLines * page + line] = strings.next();
  }
  return true;
}

}  // namespace

void scanGameFiles() {
  gs.dataDir.clear();
  gs.soundOn = -1;
  gs.camOn = 0;
  std::fill_n(gs.palette.begin() + kFirstPalettePinned, kPalettePinned, -1);
  gs.gameCount = 0;

  const std::string pattern = gs.dataDir + kGamePattern;
  const int n = std::max<int16_t>(countMatchingFiles(pattern), 0);
  gs.gameFileNames.assign(n + 1, std::string());
  listMatchingFiles(pattern, gs.gameFileNames);
  gs.catalogueScratch.assign(4 * static_cast<size_t>(n) + 1, GameCatalogueEntry{});
  for (int i = 1; i <= n; ++i) examineGameFile(gs.gameFileNames[i]);

  if (gs.gameCount == 0) {
    failWith({{12, "No good Snap-Hit"}, {9, "game files were found!"}, {9, "Press any key to exit."}});
    return;
  }

  sortByKey({reinterpret_cast<uint8_t*>(gs.catalogueScratch.data() + 1),
             gs.gameCount * sizeof(GameCatalogueEntry)},
            gs.gameCount, sizeof(GameCatalogueEntry), offsetof(GameCatalogueEntry, title),
            sizeof(GameCatalogueEntry::title));
  gs.catalogue.assign(gs.catalogueScratch.begin(), gs.catalogueScratch.begin() + gs.gameCount + 1);
  gs.catalogue[0] = GameCatalogueEntry{};
  gs.selectedGame = 1;
  gs.listTop = 1;
  gs.catalogueScratch.clear();

  if (!readOverlay()) {
    failWith({{8, "The Main Snap-Hit overlay file"},
              {8, "was not found or is corrupted!"},
              {9, "Press any key to exit."}});
    return;
  }

  loadGameInfo();

  for (const Heading& heading : kHeadings) gs.textLines[heading.line] = heading.text;
  for (int r = 0; r < format::kScoreRecords; ++r) {
    if (scoreValue(gs.gameScores[r]) > 0) gs.textLines[85 + r] = formatScoreLine(gs.gameScores[r]);
    gs.textLines[kAllTimeScoreLine + r] =
        scoreValue(gs.allTimeScores[r]) > 0 ? formatScoreLine(gs.allTimeScores[r]) : std::string();
  }
}
