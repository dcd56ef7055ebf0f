// Start-up: which files make it into the catalogue, in what order, and what
// the player sees when nothing can be played.
#include <gtest/gtest.h>

#include <functional>

#include "game/data/data.h"
#include "game/data/format.h"
#include "loading.h"

namespace {

using fixtures::TempDir;
using fixtures::field;

// One text on the screen and where it starts. Colour is left out because messageOf checks it for
// all texts at once.
struct Sighting {
  int row, col;
  std::string text;
};

// Keeps the order in which the texts were drawn, so the comparison in expectMessage covers that
// order too.
std::vector<Sighting> messageOf(const RecordingTrace& r) {
  std::vector<Sighting> out;
  for (const auto& t : r.texts) {
    EXPECT_EQ(t.colour, 15);
    out.push_back({t.row, t.column, t.text});
  }
  return out;
}

void expectMessage(const RecordingTrace& r, const std::vector<Sighting>& expected) {
  const auto seen = messageOf(r);
  // The sizes must agree before the loop indexes both lists. A failure here leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].row, expected[i].row) << i;
    EXPECT_EQ(seen[i].col, expected[i].col) << i;
    EXPECT_EQ(seen[i].text, expected[i].text) << i;
  }
  // Exactly three equal tones and no others, so a message shown twice or without its signal fails.
  EXPECT_EQ(r.tones, (std::vector<TracedTone>(3, {2000, 2}))) << "the failure signal";
}

const std::vector<Sighting> kNoGameMessage = {{74, 12, "No good Snap-Hit"},
                                              {84, 9, "game files were found!"},
                                              {104, 9, "Press any key to exit."}};
const std::vector<Sighting> kOverlayMessage = {{74, 8, "The Main Snap-Hit overlay file"},
                                               {84, 8, "was not found or is corrupted!"},
                                               {104, 9, "Press any key to exit."}};

TEST(StartUp, OneFourLevelFileAndOneFileOfOneLevelGamesGiveFiveEntriesSortedByTitle) {
  TempDir dir;
  auto zebra = fixtures::tinyGame(1, true, "Zebra Hunt", "ZEBRA");
  zebra.scoreTables[0][0] = fixtures::scoreRecord("ZEBRA", "ANN", 850, 123, 700);
  fixtures::writeFixtureDir(dir.path(), {{"zebra.snp", zebra},
                                         {"alpha.SNP", fixtures::tinyGame(1, false, "alpha", "ALP")}});
  Rig here(loadingIn(dir.path()));
  scanGameFiles();

  ASSERT_EQ(gs.gameCount, 5);
  // One more than the number of games, because entries are counted from 1 and slot 0 is not a
  // game.
  ASSERT_EQ(gs.catalogue.size(), 6u);
  // A file of one-level games gives four entries, with the number added to its title. Sorting
  // ignores case: by plain byte value the capital Z of Zebra (0x5A) would come before the small a
  // of alpha (0x61).
  const char* titles[] = {"alpha 1", "alpha 2", "alpha 3", "alpha 4", "Zebra Hunt"};
  for (int i = 1; i <= 5; ++i) {
    const GameCatalogueEntry& e = gs.catalogue[i];
    std::string title = titles[i - 1];
    // Catalogue texts have a fixed width and are filled up with blanks: 18 for the title, 12 for
    // the file name and 5 for the code.
    title.resize(18, ' ');
    EXPECT_EQ(field(e.title, 18), title) << i;
    const bool zebraEntry = i == 5;
    EXPECT_EQ(field(e.fileName, 12), zebraEntry ? "zebra.snp   " : "alpha.SNP   ") << i;
    EXPECT_EQ(field(e.gameCode, 5), zebraEntry ? "ZEBRA" : "ALP" + std::to_string(i) + " ") << i;
    // True is stored as -1 and false as 0, as in soundOn and camOn below. A test for 1 would miss
    // it.
    EXPECT_EQ(e.fourLevels, zebraEntry ? -1 : 0) << i;
    // The entries of alpha carry levels 0 to 3, one less than their place in the list. A
    // four-level game carries 0.
    EXPECT_EQ(e.level, zebraEntry ? 0 : i - 1) << i;
  }
  EXPECT_EQ(gs.selectedGame, 1);
  EXPECT_EQ(gs.listTop, 1);
  EXPECT_EQ(gs.soundOn, -1);
  EXPECT_EQ(gs.camOn, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(gs.palette[i], -1) << i;
  // A start-up that succeeds shows no text and plays no tone. Both belong to the failure messages.
  EXPECT_TRUE(here.trace.texts.empty());
  EXPECT_TRUE(here.trace.tones.empty());
}

TEST(StartUp, AFileThePlayerOpenedStartsHighlightedInAListOfTheSameOrder) {
  TempDir dir;
  // alpha 1..4, beta 1..4, Mid Game, zebra 1..4: thirteen entries.
  auto mid = fixtures::tinyGame(1, true, "Mid Game", "MID");
  mid.scoreTables[0][0] = fixtures::scoreRecord("MID", "ANN", 850, 123, 700);
  fixtures::writeFixtureDir(dir.path(), {{"alpha.snp", fixtures::tinyGame(1, false, "alpha", "ALP")},
                                         {"beta.snp", fixtures::tinyGame(1, false, "beta", "BET")},
                                         {"mid.snp", mid},
                                         {"zebra.snp", fixtures::tinyGame(1, false, "zebra", "ZEB")}});
  std::vector<std::string> order;
  // A file of one-level games selects its first entry, so beta gives 5. The list scrolls just far
  // enough to put a late entry on its seventh row: 9 gives top 3 and 10 gives top 4, while 5
  // leaves it at 1. Letter case does not matter. A missing file, a name without its extension and
  // a wildcard all fall back to entry 1.
  const struct {
    const char* chosen;
    int selected, top;
  } cases[] = {
      {"", 1, 1},          {"beta.snp", 5, 1},     {"mid.snp", 9, 3},  {"MID.SNP", 9, 3},
      {"zebra.snp", 10, 4}, {"nothere.snp", 1, 1}, {"mid", 1, 1},      {"*.snp", 1, 1},
  };
  for (const auto& c : cases) {
    Rig here(loadingIn(dir.path()));
    // Has to be set before the scan, which is what turns the file name into a selected entry.
    gs.chosenFile = c.chosen;
    scanGameFiles();
    ASSERT_EQ(gs.gameCount, 13) << c.chosen;
    EXPECT_EQ(gs.selectedGame, c.selected) << c.chosen;
    EXPECT_EQ(gs.listTop, c.top) << c.chosen;
    std::vector<std::string> titles;
    for (int i = 1; i <= gs.gameCount; ++i) titles.push_back(field(gs.catalogue[i].title, 18));
    // The first case, with no file chosen, supplies the order that all later cases must repeat.
    // Choosing a file moves the highlight and not the entries.
    if (order.empty()) order = titles;
    EXPECT_EQ(titles, order) << c.chosen;
    // The chosen game's page and table are the ones loaded.
    EXPECT_EQ(gs.textLines[85], c.selected == 9 ? "MID   ANN       850   12.3   70.0" : std::string(33, ' ')) << c.chosen;
    // The home screen highlights it on its row.
    drawSelectionScreen();
    // The highlighted line has a star in front of the title. Rows are 9 apart from 75 on, so entry
    // 9 with top 3 is looked for at 75 + 9 * 6 = 129. Only the star and nine characters of the
    // title are compared.
    const std::string star = "*" + field(gs.catalogue[c.selected].title, 18);
    const auto& texts = here.trace.texts;
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const TracedText& t) {
      return t.row == 75 + 9 * (c.selected - c.top) && t.column == 11 && t.text.rfind(star.substr(0, 10), 0) == 0;
    })) << c.chosen;
  }
}

TEST(StartUp, FillsTheInformationPagesAndTheHighScorePages) {
  TempDir dir;
  auto game = fixtures::tinyGame(1, true, "Boxes", "BOX");
  game.scoreTables[0][0] = fixtures::scoreRecord("BOX", "ANN", 850, 123, 700);
  // A record without a player name still counts as a row as long as it has a score.
  game.scoreTables[0][1] = fixtures::scoreRecord("BOX", "", 40, 5, 1000);
  auto overlay = fixtures::tinyOverlay();
  overlay.allTimeScores[0] = fixtures::scoreRecord("ZZZ", "BOB", 99999, 999, 1000);
  fixtures::writeFixtureDir(dir.path(), {{"boxes.snp", game}}, overlay);
  Rig here(loadingIn(dir.path()));
  scanGameFiles();

  ASSERT_EQ(gs.gameCount, 1);
  EXPECT_EQ(gs.textLines[1], "Boxes info line 1");
  EXPECT_EQ(gs.textLines[16], "Boxes info line 16");
  EXPECT_EQ(gs.textLines[17], "Page 2 line 1");
  EXPECT_EQ(gs.textLines[32], "Page 2 line 16");
  EXPECT_EQ(gs.textLines[33], "Page 3 line 1");
  EXPECT_EQ(gs.textLines[64], "Page 4 line 16");
  // The three score pages begin at 65, 81 and 97, 16 lines apart. On each, the column heads are
  // two lines below the title, the rule one further down, and the first row at +4.
  EXPECT_EQ(gs.textLines[65], "    ---Today's High Scores---     ");
  EXPECT_EQ(gs.textLines[81], "  ---Current Game High Scores---  ");
  EXPECT_EQ(gs.textLines[97], "   ---All Time High Scores---     ");
  for (int line : {67, 83, 99}) EXPECT_EQ(gs.textLines[line], "Game  Name    Score  Speed  Skill ");
  for (int line : {68, 84, 100}) EXPECT_EQ(gs.textLines[line], "---------------------------------");
  EXPECT_EQ(gs.textLines[85], "BOX   ANN       850   12.3   70.0");
  // Speed and skill are stored in tenths: 5 prints as .5 without a leading zero, and 1000 as
  // 100.0.
  EXPECT_EQ(gs.textLines[86], "BOX              40     .5  100.0");
  // The current game's table writes 33 blanks for an empty row. The other two pages leave such
  // rows as empty strings, as checked below.
  EXPECT_EQ(gs.textLines[87], std::string(33, ' '));
  EXPECT_EQ(gs.textLines[94], std::string(33, ' '));
  EXPECT_EQ(gs.textLines[101], "ZZZ   BOB     99999   99.9  100.0");
  EXPECT_EQ(gs.textLines[102], "") << "empty all-time rows stay empty";
  for (int line = 69; line <= 78; ++line) EXPECT_EQ(gs.textLines[line], "") << line;
  // The table is also kept as records in the state, not just as finished lines of text.
  EXPECT_EQ(field(gs.allTimeScores[0].playerName, 7), "BOB    ");
}

TEST(StartUp, TitlesThatDifferOnlyInLetterCaseSortNextToEachOther) {
  TempDir dir;
  fixtures::writeFixtureDir(dir.path(), {{"a.snp", fixtures::tinyGame(1, true, "apple")},
                                         {"b.snp", fixtures::tinyGame(1, true, "Banana")},
                                         {"c.snp", fixtures::tinyGame(1, true, "APPLE")}});
  Rig here(loadingIn(dir.path()));
  scanGameFiles();
  ASSERT_EQ(gs.gameCount, 3);
  // The titles of a.snp and c.snp are equal once case is ignored, and a.snp comes first. By byte
  // value APPLE and Banana would both stand before apple.
  EXPECT_EQ(field(gs.catalogue[1].fileName, 5), "a.snp");
  EXPECT_EQ(field(gs.catalogue[2].fileName, 5), "c.snp");
  EXPECT_EQ(field(gs.catalogue[3].fileName, 5), "b.snp");
}

// One candidate file next to nothing else: is it a playable game?
TEST(StartUp, KeepsOnlyFilesWithTheSignatureAndAMatchingCheck) {
  const auto good = buildGameFile(fixtures::tinyGame(1));
  // Sealing an all-zero buffer is enough to pass the check, so the length alone decides these
  // cases and every other field reads 0.
  auto resealed = [](size_t length) {
    std::vector<uint8_t> b(length, 0);
    sealGameFile(b);
    return b;
  };
  struct Case {
    const char* what;
    std::string name;
    std::function<std::vector<uint8_t>()> bytes;
    int16_t gameCount;
  };
  // The check is tied to the length, so one byte more or less breaks it. The list's name field
  // holds 12 characters, and longgamename.snp has 16. The layout word is low byte first: changing
  // byte 42 of -1 to 0xFE leaves 0xFF in byte 43, which reads as -2. Any value but -1 means four
  // one-level games.
  const std::vector<Case> cases = {
      {"a good file", "good.snp", [&] { return good; }, 1},
      {"upper-case extension", "GOOD.SNP", [&] { return good; }, 1},
      {"another extension", "good.snx", [&] { return good; }, 0},
      {"38 bytes, sealed", "short.snp", [&] { return resealed(38); }, 0},
      // A 39-byte file is examined; its layout word reads 0, so four games.
      {"39 bytes, sealed", "short.snp", [&] { return resealed(39); }, 4},
      {"one byte appended", "grown.snp", [&] { auto b = good; b.push_back(0); return b; }, 0},
      {"one byte cut off", "cut.snp", [&] { auto b = good; b.pop_back(); return b; }, 0},
      {"signature in lower case", "sig.snp", [&] { auto b = good; b[3] = 's'; return b; }, 0},
      {"check field damaged", "check.snp", [&] { auto b = good; b[17] ^= 1; return b; }, 0},
      {"name too long for the list", "longgamename.snp", [&] { return good; }, 0},
      {"layout word 1 means four one-level games", "one.snp", [&] { auto b = good; b[42] = 1; b[43] = 0; return b; }, 4},
      {"layout word -2 too", "two.snp", [&] { auto b = good; b[42] = 0xFE; return b; }, 4},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write(c.name, c.bytes());
    // With no games listed, this adds just a good overlay. A refusal can then only come from the
    // candidate file, and the message must be the one about games.
    fixtures::writeFixtureDir(dir.path(), {});
    Rig here(loadingIn(dir.path()));
    scanGameFiles();
    EXPECT_EQ(gs.gameCount, c.gameCount) << c.what;
    if (c.gameCount == 0) expectMessage(here.trace, kNoGameMessage);
  }
}

TEST(StartUp, AGameFileNamedLikeADirectoryIsIgnored) {
  TempDir dir;
  // The name has the right extension, so only its being a folder can keep it out of the catalogue.
  std::filesystem::create_directory(pathFromUtf8(dir.file("folder.snp")));
  fixtures::writeFixtureDir(dir.path(), {{"good.snp", fixtures::tinyGame(1)}});
  Rig here(loadingIn(dir.path()));
  scanGameFiles();
  EXPECT_EQ(gs.gameCount, 1);
}

TEST(StartUp, AnEmptyDirectoryShowsTheNoGameMessage) {
  TempDir dir;
  Rig here(loadingIn(dir.path()));
  scanGameFiles();
  EXPECT_EQ(gs.gameCount, 0);
  // The overlay is missing here too, yet the message is about games: with both absent, that one is
  // shown and the overlay's is not.
  expectMessage(here.trace, kNoGameMessage);
}

TEST(StartUp, AMissingShortOrDamagedOverlayStopsWithTheOverlayMessage) {
  const auto overlay = buildOverlayFile(fixtures::tinyOverlay());
  auto sealed = [](size_t length) {
    std::vector<uint8_t> b(length, 0);
    sealOverlayFile(b);
    return b;
  };
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> bytes;
    bool passes;
  };
  // 50 bytes is the shortest overlay accepted, and nothing beyond length and seal is asked of it
  // at start-up. The damaged ones are built on the spot, as the () after each function shows, so
  // the table holds bytes and not functions.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, false},
      {"49 bytes, sealed", sealed(49), false},
      {"50 bytes, sealed", sealed(50), true},
      {"one byte appended", [&] { auto b = overlay; b.push_back(1); return b; }(), false},
      {"check field damaged", [&] { auto b = overlay; b[10] ^= 0x20; return b; }(), false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The game file is good in every case, so a count of 0 comes from the overlay alone. Start-up
    // gives up the games it has found when the overlay fails.
    fixtures::writeFixtureDir(dir.path(), {{"good.snp", fixtures::tinyGame(1)}}, std::nullopt);
    if (c.bytes) dir.write("snaphit.ovl", *c.bytes);
    Rig here(loadingIn(dir.path()));
    scanGameFiles();
    EXPECT_EQ(gs.gameCount, c.passes ? 1 : 0) << c.what;
    if (!c.passes) expectMessage(here.trace, kOverlayMessage);
  }
}

TEST(StartUp, AReadOnlyGameFileIsStillPlayable) {
#ifndef _WIN32  // Windows has no root that writes read-only files
  if (geteuid() == 0) GTEST_SKIP() << "root opens read-only files for writing";
#endif
  TempDir dir;
  fixtures::writeFixtureDir(dir.path(), {{"locked.snp", fixtures::tinyGame(1)}});
  // Done before the rig starts, so the scan meets a file it may read and not write. Opening it for
  // both would fail and drop the game.
  chmod(dir.file("locked.snp").c_str(), 0444);
  Rig here(loadingIn(dir.path()));
  scanGameFiles();
  EXPECT_EQ(gs.gameCount, 1);
  EXPECT_EQ(gs.textLines[1], "Tiny Game info line 1");
}

TEST(StartUp, AScoreTableRewrittenInPlaceKeepsTheGamePlayable) {
  TempDir dir;
  fixtures::writeFixtureDir(dir.path(), {{"tiny.snp", fixtures::tinyGame(1)}});
  const size_t before = dir.read("tiny.snp").size();
  {
    // This rig ends with the block, and the one below starts afresh, so the row checked at the end
    // can only have come from the file.
    Rig here(loadingIn(dir.path()));
    ScoreTable table{};
    table[0] = fixtures::scoreRecord("TINY", "ANN", 500, 100, 800);
    // The file is not sealed again after this. The check has to hold all the same, since saving a
    // score changes bytes but not the length.
    ASSERT_TRUE(writeFileAt("tiny.snp", format::kFourLevelTableOffset,
                            {reinterpret_cast<const uint8_t*>(table.data()), sizeof table}));
  }
  EXPECT_EQ(dir.read("tiny.snp").size(), before);
  Rig here(loadingIn(dir.path()));
  scanGameFiles();
  ASSERT_EQ(gs.gameCount, 1);
  // The record's 100 and 800 are tenths and show as 10.0 and 80.0.
  EXPECT_EQ(gs.textLines[85], "TINY  ANN       500   10.0   80.0");
}

TEST(StartUp, ATableThatWouldReachPastTheEndOfAShortFileIsNotWritten) {
  // A 39-byte file passes the check, but its tables would lie past its end:
  // writing one would lengthen it and it would fail the check from then on.
  TempDir dir;
  std::vector<uint8_t> bytes(39, 0);
  sealGameFile(bytes);
  dir.write("short.snp", bytes);
  Rig here(loadingIn(dir.path()));
  ScoreTable table{};
  // The write would start at byte 386 of a file of 39. It must be refused as a whole, with false
  // returned and no byte changed, since even a partly written table would alter the length.
  EXPECT_FALSE(writeFileAt("short.snp", 386, {reinterpret_cast<const uint8_t*>(table.data()), sizeof table}));
  EXPECT_EQ(dir.read("short.snp"), bytes);
}

}  // namespace
