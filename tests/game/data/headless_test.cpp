// Whole runs of the program on the simulated host, from start-up to the
// game-selection screen or to a start-up message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runner/headless.h"
#include "support/fixtures.h"

namespace {

using fixtures::TempDir;

std::string fileText(const std::string& path) { return fixtures::readWholeText(path); }

// The trace goes into the fixture directory itself, where its .jsonl name keeps it out of the
// search for games. The tick limit bounds the run.
SimOptions traced(const TempDir& dir) {
  SimOptions options;
  options.tracePath = dir.file("trace.jsonl");
  options.maxTicks = 5000;
  return options;
}

TEST(HeadlessStartUp, ADirectoryOfGamesReachesTheSelectionScreenWithEverythingLoaded) {
  TempDir dir;
  auto zebra = fixtures::tinyGame(1, true, "Zebra Hunt", "ZEBRA");
  zebra.scoreTables[0][0] = fixtures::scoreRecord("ZEBRA", "ANN", 850, 123, 700);
  auto overlay = fixtures::tinyOverlay();
  overlay.allTimeScores[0] = fixtures::scoreRecord("ALP1", "BOB", 1200, 300, 900);
  fixtures::writeFixtureDir(dir.path(),
                            {{"zebra.snp", zebra}, {"alpha.snp", fixtures::tinyGame(1, false, "alpha", "ALP")}},
                            overlay);
  // The script gives the dump a relative name and the test reads it from the fixture directory, so
  // the run has to work inside that directory.
  ASSERT_EQ(runHeadless(dir.path(), traced(dir), "wait 30\ndump dump.json\n"), 0);

  const auto dump = nlohmann::json::parse(fileText(dir.file("dump.json")));
  // Two files give five entries: Zebra Hunt takes one, and alpha takes four, numbered from level
  // 0, so index 3 has level 3. The order is by title.
  EXPECT_EQ(dump["state"]["gameCount"], 5);
  EXPECT_EQ(dump["state"]["selectedGame"], 1);
  EXPECT_EQ(dump["state"]["soundOn"], -1);
  ASSERT_EQ(dump["catalogue"].size(), 5u);
  EXPECT_EQ(dump["catalogue"][0]["title"], "alpha 1           ");
  EXPECT_EQ(dump["catalogue"][4]["title"], "Zebra Hunt        ");
  EXPECT_EQ(dump["catalogue"][4]["fourLevels"], -1);
  EXPECT_EQ(dump["catalogue"][3]["level"], 3);
  const auto& lines = dump["textLines"];
  EXPECT_EQ(lines["1"], "alpha info line 1");
  EXPECT_EQ(lines["17"], "Page 2 line 1");
  EXPECT_EQ(lines["64"], "Page 4 line 16");
  EXPECT_EQ(lines["99"], "Game  Name    Score  Speed  Skill ");
  // The first entry is the selected one, so its own blank table is shown and the record put into
  // the Zebra game does not appear here.
  EXPECT_EQ(lines["85"], std::string(33, ' ')) << "alpha 1 has an empty table";
  // This line comes from the overlay's record. Speed and skill are stored in tenths: 300 shows as
  // 30.0 and 900 as 90.0.
  EXPECT_EQ(lines["101"], "ALP1  BOB      1200   30.0   90.0");
}

TEST(HeadlessStartUp, AnEmptyDirectoryShowsTheNoGameMessageAndEndsCleanly) {
  TempDir dir;
  // The key answers the message, and a run that ends this way still returns 0.
  ASSERT_EQ(runHeadless(dir.path(), traced(dir), "wait 30\nkey x\n"), 0);
  const std::string trace = fileText(dir.file("trace.jsonl"));
  EXPECT_NE(trace.find("No good Snap-Hit"), std::string::npos);
  EXPECT_NE(trace.find("game files were found!"), std::string::npos);
  EXPECT_EQ(trace.find("overlay"), std::string::npos) << "the overlay is not examined";
}

TEST(HeadlessStartUp, ADamagedOverlayShowsTheOverlayMessage) {
  TempDir dir;
  // A valid game must be present, because with none the start-up stops before it looks at the
  // overlay. The fixture writes no overlay, and the damaged one is added by hand.
  fixtures::writeFixtureDir(dir.path(), {{"tiny.snp", fixtures::tinyGame(1)}}, std::nullopt);
  auto overlay = buildOverlayFile(fixtures::tinyOverlay());
  overlay.push_back(0);  // one byte more than its check field says
  dir.write("snaphit.ovl", overlay);
  ASSERT_EQ(runHeadless(dir.path(), traced(dir), "wait 30\nkey x\n"), 0);
  const std::string trace = fileText(dir.file("trace.jsonl"));
  EXPECT_NE(trace.find("The Main Snap-Hit overlay file"), std::string::npos);
  EXPECT_NE(trace.find("was not found or is corrupted!"), std::string::npos);
}

}  // namespace
