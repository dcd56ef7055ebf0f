// `check`: whether the game takes a file, and the author's mistakes in it.
#include <gtest/gtest.h>

#include <random>

#include "authoring.h"
#include "game/data/format.h"
#include "make/file_reader.h"

using namespace authoring;
using fixtures::TempDir;

namespace {

bool mentions(const std::vector<std::string>& list, const std::string& text) {
  for (const auto& s : list)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

std::string joined(const LintFindings& f) {
  std::string s;
  for (const auto& e : f.errors) s += "error: " + e + "\n";
  for (const auto& w : f.warnings) s += "warning: " + w + "\n";
  return s;
}


}  // namespace

TEST(CheckCommand, TheTinyGameAndTheSmallManifestAreClean) {
  LintFindings f = lintGameFile(buildGameFile(fixtures::tinyGame(2, false, "Tiny", "TINY", true)));
  EXPECT_TRUE(f.errors.empty() && f.warnings.empty()) << joined(f);

  TempDir dir;
  writeSmallGame(dir);
  ASSERT_EQ(game(dir.file("game.json"), dir.file("small.snp")).status, 0);
  ToolRun r = check(dir.file("small.snp"));
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_NE(r.text.find("accepted by the game; 0 error(s), 0 warning(s)"), std::string::npos) << r.text;
}

TEST(CheckCommand, EachMistakeInAGameFileIsFoundAndRanked) {
  enum Rank { kError, kWarning };
  struct Case {
    const char* what;
    std::function<void(GameSource&)> spoil;
    Rank rank;
    const char* says;
    const char* follows = nullptr;  // the other rank's finding the mistake brings with it
  } cases[] = {
      {"a level with one clue (the game ends there)",
       [](GameSource& g) {
         for (int c = 1; c < 6; ++c) g.screens[1].clueText[c][2] = {};
       },
       kError, "screen 2, level 2: 1 clue is asked"},
      {"a clue naming no region",
       [](GameSource& g) { g.screens[0].clueMask[3] = {}; }, kError,
       "clue 3 (\"Find the yellow box\"): names no region", "region 3 is in the region map, but no clue asks it"},
      {"a clue whose only region is not in the map",
       [](GameSource& g) { g.screens[0].clueMask[0] = {0, 0x80}; }, kError,
       "its regions (8) are nowhere in the region map", "region 0 is in the region map, but no clue asks it"},
      {"a region no clue with text asks",
       [](GameSource& g) { g.screens[1].clueText[2] = {}; }, kWarning,
       "screen 2: region 2 is in the region map, but no clue asks it, so the player is never sent to find it"},
      {"a clue with one region missing from the map",
       [](GameSource& g) { g.screens[0].clueMask[0][1] = 0x80; }, kWarning,
       "regions 8 are not in the region map"},
      {"a reference point off the clue's regions",
       [](GameSource& g) { g.screens[0].pointX[2][1] = 5; }, kError,
       "reference point 1 (5, 20) is not on one of the clue's regions"},
      {"a reference point outside the picture",
       [](GameSource& g) { g.screens[0].pointY[2][0] = 150; }, kError, "is outside the picture"},
      {"a clue line wider than the text box",
       [](GameSource& g) { g.screens[0].clueText[4][1][0] = std::string(26, 'w'); }, kError,
       "26 characters, wider than its box (25): it runs over the frame"},
      {"a clue line wider than the screen",
       [](GameSource& g) { g.screens[0].clueText[4][1][0] = std::string(41, 'w'); }, kError,
       "41 characters, wider than the screen"},
      {"an intro line wider than the text box",
       [](GameSource& g) { g.screens[0].levelText[3][1] = std::string(30, 'i'); }, kError,
       "screen 1, level 3 intro"},
      {"a two-level game (clues only on levels 0 and 1)",
       [](GameSource& g) {
         for (auto& clue : g.screens[1].clueText) clue[2] = clue[3] = {};
       },
       kError, "screen 2, level 2: 0 clues are asked; a level needs at least two"},
      {"an information line wider than its page",
       [](GameSource& g) { g.infoLines[15] = std::string(36, 'n'); }, kWarning,
       "information page, line 16"},
      {"picture pixels in the clue-text colour",
       [](GameSource& g) { g.screens[1].picture[777] = 31; }, kWarning,
       "screen 2: picture: 1 pixels use palette entries the game sets itself (31)"},
      {"picture pixels whose colour is left unset",
       [](GameSource& g) { g.screens[1].picture[777] = 200; }, kWarning, "entries 200 whose palette value is -1"},
      {"a play screen without clue data",
       [](GameSource& g) { g.screens[1].hasClues = false; }, kError, "screen 2: has no clue data"},
      {"no play screen at all",
       [](GameSource& g) { g.screens.clear(); }, kError, "no play screen"},
  };
  for (const Case& c : cases) {
    GameSource g = fixtures::tinyGame(2);
    c.spoil(g);
    LintFindings f = lintGameFile(buildGameFile(g));
    const auto& expected = c.rank == kError ? f.errors : f.warnings;
    const auto& other = c.rank == kError ? f.warnings : f.errors;
    EXPECT_TRUE(mentions(expected, c.says)) << c.what << ":\n" << joined(f);
    if (c.follows)
      EXPECT_TRUE(other.size() == 1 && mentions(other, c.follows)) << c.what << ": only what follows:\n" << joined(f);
    else
      EXPECT_TRUE(other.empty()) << c.what << ": nothing else is wrong:\n" << joined(f);
  }
}

TEST(CheckCommand, AnErrorGivesExitStatusOneAndAWarningDoesNot) {
  TempDir dir;
  GameSource warned = fixtures::tinyGame(1);
  warned.infoLines[0] = std::string(36, 'x');
  dir.write("warned.snp", buildGameFile(warned));
  ToolRun w = check(dir.file("warned.snp"));
  EXPECT_EQ(w.status, 0) << w.text;
  EXPECT_NE(w.text.find("warning:"), std::string::npos);

  GameSource broken = fixtures::tinyGame(1);
  broken.screens[0].clueMask[5] = {};
  dir.write("broken.snp", buildGameFile(broken));
  ToolRun e = check(dir.file("broken.snp"));
  EXPECT_EQ(e.status, 1) << e.text;
  EXPECT_NE(e.text.find("snaphit-make: error: " + dir.file("broken.snp") + ": screen 1, clue 5"), std::string::npos)
      << e.text;
}

TEST(CheckCommand, TheGamesOwnAcceptanceRulesDecideFirst) {
  TempDir dir;
  std::vector<uint8_t> good = buildGameFile(fixtures::tinyGame(1));
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    const char* says;
  } cases[] = {
      {"one byte appended", [](std::vector<uint8_t>& b) { b.push_back(0); }, "check field does not match"},
      {"signature changed", [](std::vector<uint8_t>& b) { b[4] ^= 0x20; }, "lacks the signature"},
      {"38 bytes", [](std::vector<uint8_t>& b) { b.resize(38); }, "38 bytes or less"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    dir.write("x.snp", bytes);
    ToolRun r = check(dir.file("x.snp"));
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.text.find("the game would skip this file"), std::string::npos) << c.what << r.text;
    EXPECT_NE(r.text.find(c.says), std::string::npos) << c.what << r.text;
  }
}

TEST(CheckCommand, TruncatedAndGarbageFilesAreReportedWithoutCrashing) {
  TempDir dir;
  const std::vector<uint8_t> good = buildGameFile(fixtures::tinyGame(2, true, "Tiny", "TINY", true));
  // Every damaged file must get an error; random noise only must not crash.
  std::vector<std::vector<uint8_t>> files, noise;
  // Cut short everywhere that matters, then sealed so the structure checks
  // (not just the check field) have to catch it.
  for (size_t cut : {size_t{0}, size_t{10}, size_t{39}, size_t{43}, size_t{44}, size_t{100},
                     size_t{400}, good.size() / 3, good.size() / 2, good.size() - 1}) {
    std::vector<uint8_t> b(good.begin(), good.begin() + cut);
    if (cut >= 39) sealGameFile(b);
    files.push_back(b);
  }
  // Positions and lengths pointing anywhere.
  auto poke32 = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    fixtures::putInt32In(b, at, static_cast<int32_t>(v));
    files.push_back(b);
  };
  for (uint32_t v : {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, uint32_t(good.size())}) {
    poke32(format::kScreenTablePosOffset, v);
    poke32(format::kInfoBlockPosOffset, v);
  }
  ParsedGame parsed;
  ReadProblems ignored;
  parseGameFile(good, parsed, ignored);
  const size_t screen = static_cast<size_t>(parsed.screens[1].position - 1);
  for (uint32_t v : {0u, 5u, 32767u, 32768u, 0xffffffffu}) {
    poke32(screen, v);      // map length
    poke32(screen + 4, v);  // text length
    poke32(screen + 8, v);  // clue length
  }
  // Random bytes with a valid seal, and random noise over the real file.
  std::mt19937 random(7);
  for (int i = 0; i < 20; ++i) {
    std::vector<uint8_t> b(50 + random() % 70000);
    for (auto& x : b) x = uint8_t(random());
    sealGameFile(b);
    noise.push_back(b);
    std::vector<uint8_t> noisy = good;
    for (int k = 0; k < 200; ++k) noisy[random() % noisy.size()] = uint8_t(random());
    noise.push_back(noisy);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    LintFindings f = lintGameFile(files[i]);
    if (files[i] != good) {
      EXPECT_FALSE(f.errors.empty()) << "file " << i;
    }
    lintOverlayFile(files[i]);  // the overlay's reader must survive it too
  }
  for (const auto& b : noise) {
    lintGameFile(b);
    lintOverlayFile(b);
  }
}

TEST(CheckCommand, AFolderOrAMissingFileIsAnErrorNotACrash) {
  TempDir dir;
  for (const std::string& path : {dir.path(), dir.file("missing.snp")}) {
    ToolRun r = check(path);
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_NE(r.text.find("snaphit-make: error: " + path + ": "), std::string::npos) << r.text;
  }
}

TEST(CheckCommand, RegionMapCodesAreDecodedByTheGamesRulesWithinBounds) {
  struct Case {
    const char* what;
    std::vector<uint8_t> codes;
    bool ok;
    std::vector<std::pair<int, int>> cells;  // (cell, value) after decoding
    const char* why;
  } cases[] = {
      {"a run and a closing literal", {66, 10, 3, 0}, true, {{0, 3}, {9, 3}, {10, 0}}, ""},
      {"the last byte is never decoded", {5, 7}, true, {{0, 5}, {1, 0}}, ""},
      {"a one-byte block is its first code, as the game reads it", {9}, true, {{0, 9}, {1, 0}}, ""},
      {"a one-byte run has no operands", {70}, false, {{0, 0}}, "cut off"},
      {"an empty run after the last cell is harmless", {183, 165, 2, 66, 0, 9, 0}, true, {{29999, 2}}, ""},
      {"an empty block", {}, true, {{0, 0}}, ""},
      {"a run of count 0 puts no cell", {66, 0, 9, 4, 0}, true, {{0, 4}, {1, 0}}, ""},
      {"a run cut off by the block's end", {1, 66, 10}, false, {}, "cut off"},
      {"a run without its operands", {67, 0}, false, {}, "cut off"},
      {"more cells than the picture", {255, 254, 9, 255, 254, 9, 0}, false, {},
       "more than 30000 cells"},
      {"literals past the last cell", {}, false, {}, "more than 30000 cells"},
  };
  // 30000 cells of runs, then one literal too many.
  cases[10].codes = {66 + 117, 165, 2, 1, 0};
  for (const Case& c : cases) {
    std::array<uint8_t, 200 * 150> cells;
    cells.fill(99);
    std::string why;
    EXPECT_EQ(decodeRegionMapChecked(c.codes.data(), c.codes.size(), cells, why), c.ok) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    for (auto [cell, value] : c.cells) EXPECT_EQ(cells[cell], value) << c.what << ", cell " << cell;
  }
}

TEST(CheckCommand, OverlayPanelMustLeaveTheTimeTrackFree) {
  struct Case {
    const char* what;
    std::function<void(OverlaySource&)> spoil;
    bool error;
    const char* says;
  } cases[] = {
      {"a good panel", [](OverlaySource&) {}, false, nullptr},
      {"a mark on the time track",
       [](OverlaySource& o) { o.panel[100 * 100 + 91] = 8; }, true, "from row 100; the marker stops there"},
      {"the dial face painted over",
       [](OverlaySource& o) { o.panel[30 * 100 + 37] = 1; }, false, "speed dial"},
      {"a colour the game does not set",
       [](OverlaySource& o) { o.panel[0] = 40; }, false, "not in the game screen's own colours"},
      {"the backdrop in the clue-text colour",
       [](OverlaySource& o) { o.backdrop[0] = 31; }, false, "backdrop: 1 pixels use palette entries"},
      {"a picture under the game list, where titles are rubbed out in colour 1",
       [](OverlaySource& o) { o.backdrop[100 * 320 + 150] = 20; }, false,
       "backdrop: 1 pixels of the game list (80,73)-(233,135) are not colour 1"},
  };
  for (const Case& c : cases) {
    OverlaySource o = goodOverlay();
    c.spoil(o);
    LintFindings f = lintOverlayFile(buildOverlayFile(o));
    if (!c.says) {
      EXPECT_TRUE(f.errors.empty() && f.warnings.empty()) << c.what << "\n" << joined(f);
      continue;
    }
    EXPECT_TRUE(mentions(c.error ? f.errors : f.warnings, c.says)) << c.what << "\n" << joined(f);
  }
}

TEST(InfoCommand, SummarisesGamesScreensCluesAndScores) {
  TempDir dir;
  GameSource g = fixtures::tinyGame(2, false, "Tiny", "TINY", true);
  g.scoreTables[2][0] = fixtures::scoreRecord("TINY3", "Ann", 850, 1157, 1000);
  for (int c = 3; c < 6; ++c) g.screens[2].clueText[c][1] = {};
  dir.write("tiny.snp", buildGameFile(g));
  std::ostringstream out;
  EXPECT_EQ(runInfoCommand(dir.file("tiny.snp"), out), 0);
  const std::string text = out.str();
  for (const char* line : {"accepted by the game\n", "layout: four one-level games (levels 0..3)\n",
                           "game 3: code \"TINY3\", title \"Tiny 3\", level 2\n",
                           "introduction screen: yes\n", "play screens: 2\n",
                           "  screen 2: clues asked per level 6 3 6 6; 6 regions in the map\n",
                           "score table of game 3: 1 entry\n", "  TINY3 Ann       850  speed 115.7  skill 100.0\n",
                           "score table of game 4: 0 entries\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
}

TEST(CheckCommand, AShortenedOverlayIsAnErrorEvenWhenResealed) {
  OverlaySource o = goodOverlay();
  const std::vector<uint8_t> good = buildOverlayFile(o);
  EXPECT_TRUE(lintOverlayFile(good).errors.empty());
  for (size_t cut : {size_t{49}, size_t{50}, size_t{282}, size_t{65000}, size_t{80253},
                     size_t{80260}, good.size() - 1}) {
    std::vector<uint8_t> b(good.begin(), good.begin() + cut);
    sealOverlayFile(b);
    LintFindings f = lintOverlayFile(b);
    EXPECT_FALSE(f.errors.empty()) << "cut at " << cut;
  }
}

TEST(CheckCommand, AFileTheGamesDirectoryScanWouldPassOverIsReportedByName) {
  TempDir dir;
  const std::vector<uint8_t> gameBytes = buildGameFile(fixtures::tinyGame(1));
  OverlaySource o = goodOverlay();
  const std::vector<uint8_t> overlayBytes = buildOverlayFile(o);
  const std::vector<uint8_t> notes = {'h', 'e', 'l', 'l', 'o', '\n'};
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    int status;
    const char* says;  // nullptr: no word about the name
  } cases[] = {
      {"tiny.snp", &gameBytes, 0, nullptr},
      {"TINY.SNP", &gameBytes, 0, nullptr},  // the extension in any case
      {"abcdefgh.snp", &gameBytes, 0, nullptr},  // 12 characters: still listed
      {"abcdefghi.snp", &gameBytes, 1, "abcdefghi.snp: the game lists only game files whose names have at most 12"},
      {"tiny.game", &gameBytes, 1, "tiny.game: the game looks only for game files whose names end in .snp"},
      {"snaphit.ovl", &overlayBytes, 0, nullptr},
      {"SNAPHIT.OVL", &overlayBytes, 0, nullptr},  // as copied from a DOS disk
      {"night.ovl", &overlayBytes, 0, "night.ovl: the game reads the overlay only under the name snaphit.ovl"},
      {"notes.txt", &notes, 1, "notes.txt: not a Snap-Hit data file"},
  };
  for (const Case& c : cases) {
    dir.write(c.name, *c.bytes);
    ToolRun r = check(dir.file(c.name));
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.text;
    if (c.says) {
      EXPECT_NE(r.text.find(std::string(c.status ? "error: " : "warning: ") + dir.file("") ), std::string::npos)
          << c.name << "\n" << r.text;
      EXPECT_NE(r.text.find(c.says), std::string::npos) << c.name << "\n" << r.text;
    } else {
      EXPECT_EQ(r.text.find("name"), std::string::npos) << c.name << "\n" << r.text;
    }
  }
  // A good file under a bad name says so in its summary, not just "accepted".
  ToolRun r = check(dir.file("abcdefghi.snp"));
  EXPECT_NE(r.text.find("accepted by the game once renamed"), std::string::npos) << r.text;
}

TEST(CheckCommand, TheLengthLimitsAreTheGamesOwnToTheByte) {
  struct Case {
    bool game;
    size_t length;
    bool accepted;
  } cases[] = {
      {true, 38, false}, {true, 39, true},    // game files of 38 bytes or less are skipped
      {false, 49, false}, {false, 50, true},  // an overlay needs at least 50
  };
  for (const Case& c : cases) {
    // Sealed for its own length, so only the length can fail it.
    std::vector<uint8_t> bytes(c.length, ' ');
    c.game ? sealGameFile(bytes) : sealOverlayFile(bytes);
    std::string why;
    const bool accepted = c.game ? acceptedAsGameFile(bytes, why) : acceptedAsOverlay(bytes, why);
    EXPECT_EQ(accepted, c.accepted) << (c.game ? "game file of " : "overlay of ") << c.length
                                    << " bytes: " << why;
  }
}

TEST(CheckCommand, AScreenTableRepeatingOneRecordBeyondTheFilesRoomIsRefusedWithoutReadingIt) {
  // 32767 entries all pointing at the one real screen: reading each would
  // take gigabytes for a file of a few hundred kilobytes.
  GameSource g = fixtures::tinyGame(1);
  std::vector<uint8_t> bytes = buildGameFile(g);
  ParsedGame parsed;
  ReadProblems ignored;
  ASSERT_TRUE(parseGameFile(bytes, parsed, ignored));
  const int32_t record = parsed.screens[0].position;
  const size_t table = bytes.size();
  bytes.resize(table + 2 + 4 * 32767);
  fixtures::putInt16In(bytes, table, 32767);
  for (size_t e = 0; e < 32767; ++e) fixtures::putInt32In(bytes, table + 2 + 4 * e, record);
  fixtures::putInt32In(bytes, format::kScreenTablePosOffset, static_cast<int32_t>(table + 1));
  sealGameFile(bytes);
  LintFindings f = lintGameFile(bytes);
  EXPECT_TRUE(mentions(f.errors, "screen table: 32767 entries, but the file has room for at most"))
      << joined(f);
  // A table within the room may repeat a record: in a file of two screens,
  // a table of two entries for the first.
  std::vector<uint8_t> twice = buildGameFile(fixtures::tinyGame(2));
  ASSERT_TRUE(parseGameFile(twice, parsed, ignored));
  const int32_t first = parsed.screens[0].position;
  const size_t at = twice.size();
  twice.resize(at + 2 + 8);
  fixtures::putInt16In(twice, at, 2);
  fixtures::putInt32In(twice, at + 2, first);
  fixtures::putInt32In(twice, at + 6, first);
  fixtures::putInt32In(twice, format::kScreenTablePosOffset, static_cast<int32_t>(at + 1));
  sealGameFile(twice);
  ParsedGame two;
  ReadProblems problems;
  EXPECT_TRUE(parseGameFile(twice, two, problems)) << problems.errors.front();
  EXPECT_EQ(two.screens.size(), 2u);
}
