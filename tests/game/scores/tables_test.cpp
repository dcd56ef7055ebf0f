// A finished game's score offered to the three high-score tables, and
// clearing a table.
#include <gtest/gtest.h>

#include <cstring>

#include "game/scores/scores.h"
#include "game/shell/home_screen.h"

namespace {

using fixtures::scoreRecord;

// The furthest table a test expects starts at 136 + 250 * 3 = 886 and ends at 1136, so it fits
// with some pattern left after it to show stray writes.
constexpr int kGameFileSize = 1200;
constexpr int kOverlaySize = 400;
// Ten records of 25 bytes. It must match the size of ScoreTable, because bytesOf reads this many
// bytes from it.
constexpr int kTableBytes = 250;

// Ten entries with these scores (0 = empty), best first.
ScoreTable tableOf(std::vector<int> scores, const std::string& name = "Old") {
  // The zero fill leaves unused places as empty records. Names carry the index (Old0, Old1 and so
  // on), so entries with equal scores still differ when whole records are compared.
  ScoreTable t{};
  for (size_t i = 0; i < scores.size(); ++i)
    if (scores[i] > 0) t[i] = scoreRecord("OLD", name + std::to_string(i), scores[i], 100, 500);
  return t;
}
// Scores fall by 100, so fullTable(1000) runs from 1000 down to 100. best must be above 900, or
// the last place would get 0 or less and stay empty.
ScoreTable fullTable(int best) {
  std::vector<int> s;
  for (int i = 0; i < 10; ++i) s.push_back(best - 100 * i);
  return tableOf(s);
}

// Sets a table and its ten listing lines together, so that the two agree before the call under
// test. A place without a score gets an empty line, not a formatted one.
void setTable(ScoreTable& table, int firstLine, const ScoreTable& records) {
  table = records;
  for (int i = 0; i < 10; ++i)
    gs.textLines[firstLine + i] = scoreValue(records[i]) > 0 ? formatScoreLine(records[i]) : "";
}

using fixtures::field;
// The name field is seven characters padded with blanks, so the expected values must carry the
// blanks too, as in "Zed    ".
std::string nameOf(const ScoreRecord& r) { return field(r.playerName, 7); }

bool sameRecord(const ScoreRecord& a, const ScoreRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<uint8_t> bytesOf(const ScoreTable& t) {
  // The table is read as raw memory, which is the same form the tests expect to find in the files.
  const auto* p = reinterpret_cast<const uint8_t*>(t.data());
  return {p, p + kTableBytes};
}
std::vector<uint8_t> slice(const std::vector<uint8_t>& v, int from, int n) {
  return {v.begin() + from, v.begin() + from + n};
}

// A game file g.snp and an overlay of patterned bytes, one catalogue entry
// in g.snp; the script types the name once the name page is up.
struct Scores : Rig {
  // start gives a fresh state, so the catalogue, sound and score are set after it. For the same
  // reason a test calls tables or changes gs after building this object and before record.
  explicit Scores(const std::string& nameKeys = "type Zed\nkey enter", bool withOverlay = true) : Rig(kAtHome) {
    dir->write("g.snp", patternedBytes(kGameFileSize));
    if (withOverlay) dir->write("snaphit.ovl", patternedBytes(kOverlaySize));
    start("wait 15\n" + nameKeys + "\nwait 2\n");
    setCatalogue(1, "g.snp");
    gs.soundOn = -1;
    gs.score = 500;
    // Three hits with nothing missed or lost give a speed of 30 / 3 = 10.0 and a skill of 100.0.
    gs.speedTotal = 30, gs.hitCount = 3, gs.missCount = 0, gs.lostClueCount = 0;
  }
  void tables(const ScoreTable& allTime, const ScoreTable& today, const ScoreTable& game) {
    setTable(gs.allTimeScores, 101, allTime);
    setTable(gs.todayScores, 69, today);
    setTable(gs.gameScores, 85, game);
  }
  bool record() {
    return call([] { recordScore(); });
  }
  // Counts the askings by the title of the name box, so 0 means that the player was not disturbed.
  int namesAsked() const { return static_cast<int>(trace.textsEqual("-Enter Your Name-").size()); }
};

TEST(RecordScore, AScoreThatEntersNoTableChangesNothing) {
  struct Case {
    const char* story;
    int32_t score;
    ScoreTable tables;
  };
  // fullTable(1000) ends at 100, and a score has to beat that entry, so 100 itself stays out. A
  // score of 0 stands for an empty place and is not recorded even when there is room.
  const Case cases[] = {
      {"below every entry of full tables", 50, fullTable(1000)},
      {"equal to the last entry of full tables", 100, fullTable(1000)},
      {"a score of 0 with empty tables", 0, ScoreTable{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Scores run;
    run.tables(c.tables, c.tables, c.tables);
    gs.score = c.score;
    // This is a copy taken before the call, so it can show a listing line that was changed or
    // moved.
    const auto lines = gs.textLines;
    EXPECT_TRUE(run.record());
    EXPECT_EQ(run.namesAsked(), 0);
    EXPECT_EQ(bytesOf(gs.allTimeScores), bytesOf(c.tables));
    EXPECT_EQ(bytesOf(gs.todayScores), bytesOf(c.tables));
    EXPECT_EQ(bytesOf(gs.gameScores), bytesOf(c.tables));
    EXPECT_TRUE(gs.textLines == lines);
    // Even a rewrite of the same bytes counts as a change here, which the file comparisons below
    // could not reveal.
    EXPECT_TRUE(run.trace.writes.empty());
    EXPECT_EQ(run.dir->read("g.snp"), patternedBytes(kGameFileSize));
    EXPECT_EQ(run.dir->read("snaphit.ovl"), patternedBytes(kOverlaySize));
  }
}

TEST(RecordScore, TheNewEntryGoesBelowEqualScoresAndPushesTheRestDown) {
  struct Case {
    const char* story;
    std::vector<int> before;
    int32_t score;
    int at;
  };
  // In the first case 500 passes over 900 and both 500s, lands at index 3 and moves the 300 to
  // index 4. In the second the new best takes index 0 and the old 100 drops out, as there is no
  // eleventh place.
  const Case cases[] = {
      {"below both entries of an equal score", {900, 500, 500, 300}, 500, 3},
      {"a new best in a full table goes first", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100},
       5000, 0},
      {"into the first empty place", {900, 800}, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Scores run;
    const ScoreTable before = tableOf(c.before);
    run.tables(before, before, before);
    const auto oldLines = gs.textLines;
    gs.score = c.score;
    EXPECT_TRUE(run.record());
    EXPECT_EQ(run.namesAsked(), 1);
    // The three tables start out alike, so the entry must land at the same index in each of them.
    for (const ScoreTable* t : {&gs.allTimeScores, &gs.todayScores, &gs.gameScores}) {
      const ScoreTable& table = *t;
      for (int i = 0; i < c.at; ++i) EXPECT_TRUE(sameRecord(table[i], before[i])) << i;
      EXPECT_EQ(nameOf(table[c.at]), "Zed    ");
      EXPECT_EQ(scoreValue(table[c.at]), c.score);
      // Each place below the new entry holds the record that stood one place higher. The old
      // record at index 9 is not looked for, because it has been pushed out.
      for (int i = c.at + 1; i < 10; ++i) EXPECT_TRUE(sameRecord(table[i], before[i - 1])) << i;
    }
    // The listing lines moved with their entries.
    for (int base : {101, 69, 85}) {
      for (int i = 0; i < c.at; ++i) EXPECT_EQ(gs.textLines[base + i], oldLines[base + i]);
      // One formatted line serves for the three listings, since the same record went into each
      // table.
      EXPECT_EQ(gs.textLines[base + c.at], formatScoreLine(gs.allTimeScores[c.at]));
      for (int i = c.at + 1; i < 10; ++i)
        EXPECT_EQ(gs.textLines[base + i], oldLines[base + i - 1]) << base + i;
    }
  }
}

TEST(RecordScore, TheNameIsAskedOnTheFirstTableTheScoreEntersAndCopiedToTheOthers) {
  // Its lowest entry is 19100, so the score of 500 cannot enter it, while in the empty table the
  // same score takes place 0.
  const ScoreTable high = fullTable(20000);
  const ScoreTable empty{};
  struct Case {
    const char* story;
    ScoreTable allTime, today, game;
    int element;  // the listing line the name is typed into
    bool inAllTime, inToday, inGame;
  };
  const Case cases[] = {
      {"all three: asked on the all-time page", empty, empty, empty, 101, true, true, true},
      {"today's and the game's: asked on today's page", high, empty, empty, 69, false, true, true},
      {"today's only", high, empty, high, 69, false, true, false},
      {"the game's only", high, high, empty, 85, false, false, true},
      {"all-time and the game's", empty, high, empty, 101, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Scores run;
    run.tables(c.allTime, c.today, c.game);
    EXPECT_TRUE(run.record());
    EXPECT_EQ(run.namesAsked(), 1);
    // The name was typed into the primary table's line, drawn green on row r.
    const int base = c.element > 100 ? 96 : c.element > 84 ? 80 : 64;
    const auto typed = run.trace.textsEqual("Zed");
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed.back().row, 8 * (c.element - base) + 15);

    // Picks the first table the score entered, in the order all-time, today's, the game's. That is
    // where the name was typed, and the other tables are compared with it.
    const ScoreRecord& entry = c.inAllTime ? gs.allTimeScores[0]
                               : c.inToday ? gs.todayScores[0]
                                           : gs.gameScores[0];
    EXPECT_EQ(nameOf(entry), "Zed    ");
    EXPECT_EQ(field(entry.gameCode, 5), "G1   ");
    const std::string line = formatScoreLine(entry);
    // Comparing with the flag checks both directions: a table that was entered holds the identical
    // record, and one that was not still has its old best at the top.
    EXPECT_EQ(sameRecord(gs.allTimeScores[0], entry), c.inAllTime);
    EXPECT_EQ(sameRecord(gs.todayScores[0], entry), c.inToday);
    EXPECT_EQ(sameRecord(gs.gameScores[0], entry), c.inGame);
    EXPECT_EQ(gs.textLines[101] == line, c.inAllTime);
    EXPECT_EQ(gs.textLines[69] == line, c.inToday);
    EXPECT_EQ(gs.textLines[85] == line, c.inGame);

    // Only the tables that changed and have a file are written, at their
    // offsets and nowhere else; today's table has no file.
    auto game = patternedBytes(kGameFileSize);
    // The expected file is the original pattern with the table laid over the 250 bytes from offset
    // 67, where a four-level game keeps it. Comparing the whole file also catches a stray byte on
    // either side.
    if (c.inGame) {
      const auto t = bytesOf(gs.gameScores);
      std::copy(t.begin(), t.end(), game.begin() + 67);
    }
    auto overlay = patternedBytes(kOverlaySize);
    if (c.inAllTime) {
      const auto t = bytesOf(gs.allTimeScores);
      std::copy(t.begin(), t.end(), overlay.begin() + 32);
    }
    EXPECT_EQ(run.dir->read("g.snp"), game);
    EXPECT_EQ(run.dir->read("snaphit.ovl"), overlay);
    // Each flag counts as 0 or 1, so the case with all three tables expects two writes and the
    // case with today's table alone expects none.
    EXPECT_EQ(run.trace.writes.size(), size_t{c.inGame} + size_t{c.inAllTime});
    // The game's file goes first, then the overlay.
    if (c.inGame && c.inAllTime && run.trace.writes.size() == 2) {
      EXPECT_NE(run.trace.writes[0].file.find("g.snp"), std::string::npos);
      EXPECT_NE(run.trace.writes[1].file.find("snaphit.ovl"), std::string::npos);
    }
  }
}

TEST(RecordScore, AOneLevelGameKeepsItsTableAtItsLevelsOffset) {
  // The full all-time and today's tables keep the score out, which leaves the game's table as the
  // one that changes. With fourLevels at 0 its offset depends on the level: 136, 386, 636 and 886
  // for levels 0 to 3.
  for (int16_t level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    Scores run;
    run.tables(fullTable(20000), fullTable(20000), ScoreTable{});
    gs.catalogue[1].fourLevels = 0;
    gs.catalogue[1].level = level;
    EXPECT_TRUE(run.record());
    auto game = patternedBytes(kGameFileSize);
    const auto t = bytesOf(gs.gameScores);
    std::copy(t.begin(), t.end(), game.begin() + 136 + 250 * level);
    EXPECT_EQ(run.dir->read("g.snp"), game);
  }
}

TEST(RecordScore, TheFiguresAreWholeNumbersListedWithOneDecimal) {
  struct Case {
    const char* story;
    int32_t score, speedTotal;
    int16_t hits, misses, lost;
    std::string scoreText, speedText, skillText, listed;  // listed: columns 15..33
  };
  // Speed is speedTotal over hits plus lost clues, and skill is hits over hits plus misses, both
  // kept in tenths. So 37 / (2 + 1) = 12.33 is stored as 123, and 1 / (1 + 2) as 333. When a
  // divisor is 0 the figure is 0, as in the last case.
  const Case cases[] = {
      {"37 over 3 clues played, hits only", 850, 37, 2, 0, 1, "  850", " 123", "1000",
       "  850   12.3  100.0"},
      {"7 hits with 3 misses", 99999, 70, 7, 3, 0, "99999", " 100", " 700",
       "99999   10.0   70.0"},
      {"rounded down", 7, 10, 1, 2, 2, "    7", "  33", " 333", "    7    3.3   33.3"},
      {"no clue played and no click gives figures of 0", 300, 0, 0, 0, 0, "  300", "   0",
       "   0", "  300     .0     .0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Scores run;
    run.tables({}, {}, {});
    gs.score = c.score;
    gs.speedTotal = c.speedTotal;
    gs.hitCount = c.hits, gs.missCount = c.misses, gs.lostClueCount = c.lost;
    EXPECT_TRUE(run.record());
    const ScoreRecord& r = gs.allTimeScores[0];
    EXPECT_EQ(field(r.scoreText, 5), c.scoreText);
    EXPECT_EQ(field(r.speedText, 4), c.speedText);
    EXPECT_EQ(field(r.skillText, 4), c.skillText);
    // substr throws when its start lies past the end, so the length is asserted first. Index 14 is
    // where the five-character score begins.
    ASSERT_EQ(gs.textLines[101].size(), 33u);
    EXPECT_EQ(gs.textLines[101].substr(14), c.listed);
  }
}

// While the name is typed the line shows hyphens in its place. An empty name must replace them
// with blanks in the listing as well as in the record.
TEST(RecordScore, AnEmptyNameIsStoredAsSevenBlanks) {
  Scores run("key enter");
  run.tables({}, {}, {});
  EXPECT_TRUE(run.record());
  EXPECT_EQ(nameOf(gs.allTimeScores[0]), "       ");
  EXPECT_EQ(gs.textLines[101].size(), 33u);
  EXPECT_EQ(gs.textLines[101].substr(6, 7), "       ");
}

TEST(RecordScore, AMissingOverlayKeepsTheTableInMemoryAndIsNotCreated) {
  Scores run("type Zed\nkey enter", /*withOverlay=*/false);
  run.tables({}, {}, {});
  // The call must return normally although one of its two files is absent, because the entry still
  // has to reach the tables in memory and g.snp.
  EXPECT_TRUE(run.record());
  EXPECT_EQ(nameOf(gs.allTimeScores[0]), "Zed    ");
  EXPECT_FALSE(std::filesystem::exists(run.dir->file("snaphit.ovl")));
  // The game's file is still written.
  EXPECT_EQ(slice(run.dir->read("g.snp"), 67, kTableBytes), bytesOf(gs.gameScores));
}

TEST(ClearScoreTable, EmptiesTheTableAndOnlyItsOwnFile) {
  struct Case {
    const char* story;
    int16_t page;
    // A page has 16 lines and its entries start on the fifth, so page 5 gives 16 * 4 + 5 = 69, and
    // pages 6 and 7 give 85 and 101.
    int firstLine;
    // A pointer to member lets a case name its table without an object. gs.*c.table reads it from
    // the current state, and comparing two such pointers tells the tables apart.
    ScoreTable GameState::*table;
    const char* file;  // nullptr: no file
    int offset;
  };
  const Case cases[] = {
      {"today's table touches no file", 5, 69, &GameState::todayScores, nullptr, 0},
      {"the game's table is zeroed in its game file", 6, 85, &GameState::gameScores, "g.snp", 67},
      {"the all-time table is zeroed in the overlay", 7, 101, &GameState::allTimeScores,
       "snaphit.ovl", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Scores run;
    run.tables(fullTable(1000), fullTable(1000), fullTable(1000));
    EXPECT_TRUE(run.call([&] { clearScoreTable(c.page); }));
    // A cleared place is made of zero bytes, not blanks, and its listing line becomes an empty
    // string.
    EXPECT_EQ(bytesOf(gs.*c.table), std::vector<uint8_t>(kTableBytes, 0));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(gs.textLines[c.firstLine + i], "");
    // The other tables stay.
    for (auto other : {&GameState::todayScores, &GameState::gameScores, &GameState::allTimeScores}) {
      if (other != c.table) {
        EXPECT_EQ(bytesOf(gs.*other), bytesOf(fullTable(1000)));
      }
    }

    auto game = patternedBytes(kGameFileSize);
    auto overlay = patternedBytes(kOverlaySize);
    if (c.file) {
      // The reference makes fill change the expected contents themselves; with a copy the zeros
      // would be lost. The other file's expectation keeps its pattern, so a write to the wrong
      // file shows.
      auto& expected = std::string(c.file) == "g.snp" ? game : overlay;
      std::fill(expected.begin() + c.offset, expected.begin() + c.offset + kTableBytes, 0);
    }
    EXPECT_EQ(run.dir->read("g.snp"), game);
    EXPECT_EQ(run.dir->read("snaphit.ovl"), overlay);
    EXPECT_EQ(run.trace.writes.size(), c.file ? 1u : 0u);
  }
}

}  // namespace
