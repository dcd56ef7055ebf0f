// Start-up: find the game files, keep the good ones, build the catalogue
// sorted by title, check the overlay and read its table and pages, then load
// the first game's page and table and set the high-score headings.
//
// - A file that passed the length test but cannot be opened or read is
//   skipped like a bad one; an overlay that cannot be read fails like a
//   corrupted one (its table would otherwise read as empty and be saved so).
// - Game files are opened read-only here: reading needs no write access.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <limits>

#include "game/data/check.h"
#include "game/data/data.h"
#include "game/data/data_io.h"
#include "game/data/format.h"
#include "game/data/records.h"
#include "machine/notice.h"
#include "machine/platform.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "game/shell/home_screen.h"
#include "game/shell/keys.h"
#include "game/shell/waits.h"

namespace {

constexpr int16_t kMessageColour = 15;
constexpr int16_t kMessageRows[3] = {74, 84, 104};
constexpr int kFirstPalettePinned = 0, kPalettePinned = 16;
constexpr int kAllTimeScoreLine = 101;  // textLines 101..110
constexpr int kOverlayPageFirstLine = 17;
constexpr const char* kGamePattern = "*.snp";
constexpr const char* kRule = "---------------------------------";

struct Heading {
  int line;
  const char* text;
};
constexpr Heading kHeadings[] = {
    {65, "    ---Today's High Scores---     "},     {67, kScoreHeading}, {68, kRule},
    {81, "  ---Current Game High Scores---  "},     {83, kScoreHeading}, {84, kRule},
    {97, "   ---All Time High Scores---     "},     {99, kScoreHeading}, {100, kRule},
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

// A header field as stored, into the catalogue's field of the same width.
template <size_t N>
void setField(char (&field)[N], const std::string& stored) {
  std::memcpy(field, stored.data(), std::min(N, stored.size()));
}

// A file that is there but could not be read is left out like a bad one;
// the player is told which and why, outside the game's screen (which says
// only what it always says).
void sayUnread(const DataFile& file, const std::string& name) {
  machine::tellPlayer(trimmedName(name) + " could not be read: " + file.whyFailed());
}

// Adds the catalogue entries of one game file when it is good.
void examineGameFile(const std::string& paddedName) {
  const int32_t size = fileSize(paddedName);
  // Listed a moment ago: no length now means it could not be looked at.
  if (size < 0) {
    machine::tellPlayer(trimmedName(paddedName) + " could not be read: its length could not be read");
    return;
  }
  if (size < format::kMinGameFileSize) return;
  DataFile file(paddedName);
  const std::vector<uint8_t> start = file.bytesAt(0, format::kHeadersOffset + format::kOneLevelGames * format::kHeaderSize);
  if (file.failed()) return sayUnread(file, paddedName);
  if (std::memcmp(start.data() + format::kSignatureOffset, format::kSignature.data(), format::kSignature.size()) != 0)
    return;
  if (!checkFieldMatches(std::span(start).subspan(format::kCheckOffset, format::kCheckDigits), size)) return;

  ByteReader r(start);
  records::GameFixedPart fixed;
  records::syncFixedPart(r, fixed);
  const bool fourLevels = fixed.levelLayout == format::kLevelLayoutFourLevels;
  const int games = format::gamesIn(fixed.levelLayout);
  // The count is 16-bit; a directory of more games than it holds keeps the
  // first ones.
  if (gs.gameCount > std::numeric_limits<int16_t>::max() - games) return;
  struct StoredHeader {
    std::string gameCode, title;
  };
  std::array<StoredHeader, format::kOneLevelGames> headers;
  records::syncHeaders(r, games, headers);
  for (int k = 0; k < games; ++k) {
    GameCatalogueEntry& entry = gs.catalogueScratch.at(++gs.gameCount);
    setField(entry.gameCode, headers[k].gameCode);
    setField(entry.title, headers[k].title);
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
  if (!file.isOpen()) return sayUnread(file, name), false;
  if (!checkFieldMatches(file.bytesAt(format::kCheckOffset, format::kCheckDigits), size)) return false;

  file.readAt(format::kAllTimeTableOffset, records::rawBytes(gs.allTimeScores));
  // The three pages follow one another; each starts right after the last.
  int64_t at = format::kOverlayInfoOffset;
  for (int page = 0; page < format::kOverlayInfoPages; ++page)
    at = readLinesAt(file, at,
                     std::span(gs.textLines).subspan(kOverlayPageFirstLine + format::kInfoPageLines * page,
                                                     format::kInfoPageLines),
                     gs.fileBuffer);
  if (file.failed()) return sayUnread(file, name), false;
  return true;
}

// A game file the player has just opened (a link, a double click) starts
// highlighted, on the list's last row when it lies further down; the list
// keeps its order.
void highlightChosenFile() {
  if (gs.chosenFile.empty()) return;
  const auto sameName = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
             return std::toupper(x) == std::toupper(y);
           });
  };
  for (int i = 1; i <= gs.gameCount; ++i) {
    const GameCatalogueEntry& e = gs.catalogue[i];
    if (!sameName(trimmedName(std::string(e.fileName, sizeof e.fileName)), gs.chosenFile)) continue;
    gs.selectedGame = static_cast<int16_t>(i);
    gs.listTop = static_cast<int16_t>(std::max(1, i - (kListRows - 1)));
    return;
  }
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
  highlightChosenFile();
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
