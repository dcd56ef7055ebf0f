// The whole program on the simulated machine, from start-up to the quit
// confirmation, through the home screen.
#include <gtest/gtest.h>

#include "game/data/writer.h"
#include "machine/host.h"
#include "runner/headless.h"
#include "game/shell/game_state.h"
#include "support/fixtures.h"

namespace {

std::string readText(const std::string& path) { return fixtures::readWholeText(path); }

size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) ++n;
  return n;
}

TEST(HomeProgram, TheHomeScreenLeadsToEveryPanelAndQuitsOnConfirmation) {
  fixtures::TempDir dir;
  fixtures::writeFixtureDir(dir.path(), {{"a.snp", fixtures::tinyGame(1, true, "Apple Hunt", "APPLE")},
                                         {"b.snp", fixtures::tinyGame(1, true, "Beach Day", "BEACH")}});
  SimOptions options;
  options.tracePath = dir.file("trace.jsonl");
  const std::string script =
      "wait 5\n"
      "click 300 84\n"   // the second game
      "wait 3\n"
      "click 360 170\n"  // main screen: information pages
      "wait 3\n"
      "key esc\n"
      "wait 3\n"
      "click 270 170\n"  // high scores
      "wait 3\n"
      "key esc\n"
      "wait 3\n"
      "click 460 170\n"  // quit button
      "wait 5\n"
      "key n\n"
      "wait 3\n"
      "key esc\n"        // Escape asks too
      "wait 5\n"
      "key y\n"
      "wait 5\n";
  EXPECT_EQ(runHeadless(dir.path(), options, script), 0);
  EXPECT_EQ(gs.selectedGame, 2);
  const std::string trace = readText(options.tracePath);
  // Page 1 of the information pages is the selected game's.
  EXPECT_NE(trace.find("Beach Day info line 1"), std::string::npos);
  EXPECT_NE(trace.find("---Today's High Scores---"), std::string::npos);
  // Asked twice, quit once: back in text mode with status 0.
  EXPECT_EQ(countOf(trace, " Do you really"), 2u);
  EXPECT_NE(trace.rfind("\"mode\":\"text\""), std::string::npos);
  EXPECT_NE(trace.find("\"status\":0"), std::string::npos);
  EXPECT_FALSE(machine::graphicsMode());
}

TEST(HomeProgram, AfterAGameTheHomeScreenIsDrawnAfreshWithTheSameGameHighlighted) {
  fixtures::TempDir dir;
  fixtures::writeFixtureDir(dir.path(), {{"a.snp", fixtures::tinyGame(1, true, "Apple Hunt", "APPLE")},
                                         {"b.snp", fixtures::tinyGame(1, true, "Beach Day", "BEACH")}});
  SimOptions options;
  options.tracePath = dir.file("trace.jsonl");
  const std::string script =
      "wait 5\n"
      "click 300 84\n"   // the second game
      "wait 3\n"
      "click 170 170\n"  // Play
      "wait 60\n"
      "key esc\n"        // quit the game: asked, then confirmed
      "wait 10\n"
      "key esc\n"
      "until gameOver == -1 within 600\n"
      "wait 60\n"
      "key esc\n"
      "wait 5\n"
      "key y\n"
      "wait 5\n";
  EXPECT_EQ(runHeadless(dir.path(), options, script), 0);
  const std::string trace = readText(options.tracePath);
  EXPECT_NE(trace.find("Screen 1 level 1"), std::string::npos) << "the game ran";
  EXPECT_EQ(gs.selectedGame, 2);
  // Highlighted by the click, then again when the screen is drawn afresh.
  EXPECT_EQ(countOf(trace, "\"text\":\"*Beach Day"), 2u);
  const size_t lastHighlight = trace.rfind("\"text\":\"*Beach Day");
  EXPECT_GT(lastHighlight, trace.find("Screen 1 level 1"));
  EXPECT_FALSE(machine::graphicsMode());
}

}  // namespace
