// The whole program on the simulated machine, from start-up to the quit
// confirmation, through the home screen.
#include <gtest/gtest.h>

#include "data/writer.h"
#include "platform/backend.h"
#include "platform/sim/sim_machine.h"
#include "shell/game_state.h"
#include "support/fixtures.h"

namespace {

std::string readText(const std::string& path) {
  const auto bytes = fixtures::readWholeFile(path);
  return {bytes.begin(), bytes.end()};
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
  size_t asked = 0;
  for (size_t at = 0; (at = trace.find(" Do you really", at)) != std::string::npos; ++at) ++asked;
  EXPECT_EQ(asked, 2u);
  EXPECT_NE(trace.rfind("\"mode\":\"text\""), std::string::npos);
  EXPECT_NE(trace.find("\"status\":0"), std::string::npos);
  EXPECT_FALSE(machine::graphicsMode());
}

}  // namespace
