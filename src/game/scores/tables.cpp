// The three high-score tables: today's (memory only), the selected game's
// (in its game file) and the all-time table (in the overlay file).
//
// - A new score goes in above the first entry it beats strictly, so an
//   equal score stays below every entry that already has it.
// - The name is asked once, on the listing page of the first table the
//   score enters in the order all-time, today's, game's; the finished entry
//   is then copied into the other tables it enters.
// - A changed table goes back to its file whole, in one write at its own
//   offset; nothing else of the file is touched and its length never
//   changes. A file that cannot be written keeps the table in memory only;
//   the screens say nothing, but standard error says which file and why.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "game/data/data.h"
#include "game/data/format.h"
#include "game/data/records.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "machine/notice.h"

namespace {

constexpr int kTableSize = 10;
constexpr int kNotEntered = kTableSize;

// Listing pages and the textLines element of each table's entry 0.
constexpr int16_t kTodayPage = 5, kGamePage = 6, kAllTimePage = 7;
constexpr int16_t kTodayFirstLine = 69, kGameFirstLine = 85, kAllTimeFirstLine = 101;


constexpr const char* kNameBeingTyped = "-------";

struct Table {
  ScoreTable* records;
  int16_t firstLine;
};

Table tableOfPage(int16_t page) {
  if (page == kTodayPage) return {&gs.todayScores, kTodayFirstLine};
  if (page == kGamePage) return {&gs.gameScores, kGameFirstLine};
  return {&gs.allTimeScores, kAllTimeFirstLine};
}

int insertionIndex(const ScoreTable& table, int32_t score) {
  for (int i = 0; i < kTableSize; ++i)
    if (scoreValue(table[i]) < score) return i;
  return kNotEntered;
}

// Entries from `at` move down one place with their listing lines; the last
// entry drops out.
void makeRoom(Table t, int at) {
  for (int i = kTableSize - 1; i > at; --i) {
    (*t.records)[i] = (*t.records)[i - 1];
    gs.textLines[t.firstLine + i] = gs.textLines[t.firstLine + i - 1];
  }
}

void put(Table t, int at, const ScoreRecord& record) {
  (*t.records)[at] = record;
  gs.textLines[t.firstLine + at] = formatScoreLine(record);
}

// Decimal digits right-aligned in a field padded with blanks. A value too
// wide for the field is held at the field's largest number rather than
// spilling into the next one.
template <size_t N>
void putFigure(char (&field)[N], int64_t value) {
  int64_t largest = 1;
  for (size_t i = 0; i < N; ++i) largest *= 10;
  value = std::clamp<int64_t>(value, 0, largest - 1);
  std::string digits = std::to_string(value);
  std::memset(field, ' ', N);
  std::memcpy(field + (N - digits.size()), digits.data(), digits.size());
}

template <size_t N>
void putText(char (&field)[N], const std::string& text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

const GameCatalogueEntry* selectedEntry() {
  if (gs.selectedGame < 1 || static_cast<size_t>(gs.selectedGame) >= gs.catalogue.size())
    return nullptr;
  return &gs.catalogue[gs.selectedGame];
}

// Games with no clue played and no click made get figures of 0 instead of
// a division by zero.
ScoreRecord newEntry() {
  ScoreRecord r;
  std::memset(&r, ' ', sizeof r);
  if (const GameCatalogueEntry* e = selectedEntry())
    std::memcpy(r.gameCode, e->gameCode, sizeof r.gameCode);
  putText(r.playerName, kNameBeingTyped);
  putFigure(r.scoreText, gs.score);
  const int64_t cluesPlayed = int64_t{gs.hitCount} + gs.lostClueCount;
  const int64_t clicks = int64_t{gs.hitCount} + gs.missCount;
  putFigure(r.speedText, cluesPlayed > 0 ? int64_t{gs.speedTotal} * 10 / cluesPlayed : 0);
  putFigure(r.skillText, clicks > 0 ? int64_t{1000} * gs.hitCount / clicks : 0);
  return r;
}

std::string gameFileName(const GameCatalogueEntry& e) {
  std::string name(e.fileName, sizeof e.fileName);
  const size_t end = name.find_last_not_of(std::string(" \0", 2));
  name.erase(end == std::string::npos ? 0 : end + 1);
  return name;
}

int64_t gameTableOffset(const GameCatalogueEntry& e) {
  const bool fourLevels = e.fourLevels == format::kLevelLayoutFourLevels;
  return format::scoreTableOffset(fourLevels, fourLevels ? 0 : e.level);
}

void writeTable(const std::string& file, int64_t offset, const ScoreTable& table) {
  std::string why;
  if (!writeFileAt(file, offset, records::rawBytes(table), &why))
    machine::tellPlayer("the high scores could not be saved in " + file + ": " + why);
}

void writeGameTable() {
  const GameCatalogueEntry* e = selectedEntry();
  if (!e) return;
  const std::string name = gameFileName(*e);
  if (name.empty()) return;
  // The table in memory is not the file's when its read failed: writing it
  // would put an empty table over the player's scores.
  if (gs.gameFileFailed != 0) {
    machine::tellPlayer("the high scores could not be saved in " + gs.dataDir + name + ": it could not be read");
    return;
  }
  writeTable(gs.dataDir + name, gameTableOffset(*e), gs.gameScores);
}

void writeAllTimeTable() {
  writeTable(overlayFileName(), format::kAllTimeTableOffset, gs.allTimeScores);
}

}  // namespace

void recordScore() {
  const int32_t score = gs.score;
  const int a = insertionIndex(gs.allTimeScores, score);
  const int g = insertionIndex(gs.gameScores, score);
  const int t = insertionIndex(gs.todayScores, score);

  const Table allTime = tableOfPage(kAllTimePage);
  const Table today = tableOfPage(kTodayPage);
  const Table game = tableOfPage(kGamePage);

  // The first table the score enters, in the order all-time, today's, game's.
  Table primary = allTime;
  int at = a;
  if (a == kNotEntered) {
    if (t < kNotEntered) {
      primary = today, at = t;
    } else if (g < kNotEntered) {
      primary = game, at = g;
    } else {
      return;  // no table takes it: no name is asked
    }
  }

  makeRoom(primary, at);
  ScoreRecord entry = newEntry();
  put(primary, at, entry);

  putText(entry.playerName, enterName(static_cast<int16_t>(primary.firstLine + at)));
  put(primary, at, entry);

  if (primary.records == &gs.allTimeScores) {
    if (g < kNotEntered) makeRoom(game, g), put(game, g, entry);
    if (t < kNotEntered) makeRoom(today, t), put(today, t, entry);
  } else if (primary.records == &gs.todayScores) {
    if (g < kNotEntered) makeRoom(game, g), put(game, g, entry);
  }

  if (g < kNotEntered) writeGameTable();
  if (a < kNotEntered) writeAllTimeTable();
}

void clearScoreTable(int16_t page) {
  if (page != kTodayPage && page != kGamePage && page != kAllTimePage) return;
  const Table t = tableOfPage(page);
  for (int i = 0; i < kTableSize; ++i) {
    std::memset(&(*t.records)[i], 0, sizeof(ScoreRecord));
    gs.textLines[t.firstLine + i].clear();
  }
  if (page == kGamePage) writeGameTable();
  if (page == kAllTimePage) writeAllTimeTable();
}
