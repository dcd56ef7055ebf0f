// `playtest`: the game played through, every clue tried where it is drawn.
#include <gtest/gtest.h>

#include "authoring.h"
#include "make/playtest.h"

using namespace authoring;
using fixtures::TempDir;

namespace {

ToolRun playtest(const PlaytestOptions& o) {
  std::ostringstream out, err;
  const int status = runPlaytestCommand(o, out, err);
  return {status, out.str() + err.str()};
}

// The tiny game with one screen changed as `spoil` says, built by the
// writers alone (as a file made elsewhere would be) beside an overlay.
std::string spoiledGame(const TempDir& dir, const std::function<void(ScreenSource&)>& spoil) {
  GameSource g = fixtures::tinyGame(2);
  spoil(g.screens[1]);
  fixtures::writeFixtureDir(dir.path(), {{"tiny.snp", g}});
  return dir.file("tiny.snp");
}

}  // namespace

TEST(Playtest, TheWholeDemoPlaysThroughWithEveryClueHitWhereItIsDrawn) {
  struct Demo {
    const char* name;
    const char* played;
  } demos[] = {
      {"tour.snp", "playtest: 40 level(s) played"},   // ten screens at four levels
      {"quick.snp", "playtest: 16 level(s) played"},  // four one-level games of four screens
  };
  for (const Demo& d : demos) {
    ToolRun r = playtest({.file = std::string(SNAPHIT_BINARY_DIR "/demo/") + d.name});
    EXPECT_EQ(r.status, 0) << d.name << "\n" << r.text;
    EXPECT_NE(r.text.find(d.played), std::string::npos) << r.text;
    EXPECT_NE(r.text.find(", 0 problem(s)\n"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("FAILED"), std::string::npos) << r.text;
  }
}

TEST(Playtest, AManifestPlaysWithAPlainPanelAndSaysEachClueWhenAskedTo) {
  TempDir dir;
  writeSmallGame(dir);
  ToolRun r = playtest({.file = dir.file("game.json"), .verbose = true});
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_NE(r.text.find("note: " + dir.file("game.json") + ": no snaphit.ovl beside it"), std::string::npos) << r.text;
  for (int level = 0; level < 4; ++level)
    EXPECT_NE(r.text.find("screen 1, level " + std::to_string(level) + ": 2 clues"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("clue 0 \"Ball\": hit at its centre (40, 40) and on its edge (20, 40), missed just outside at "
                        "(18, 40), points on it"),
            std::string::npos)
      << r.text;
}

TEST(Playtest, AClueWhoseRegionIsEmptyOrMovedIsNamed) {
  struct Case {
    const char* what;
    std::function<void(ScreenSource&)> spoil;
    const char* says;
  } cases[] = {
      {"the blue box's region is gone from the map",
       [](ScreenSource& s) {
         for (auto& cell : s.regionMap)
           if (cell == 3) cell = 0;
       },
       "FAILED screen 2, level 0, clue 2 \"Find the blue box\": cannot be hit: none of its regions (region-2) has a "
       "pixel in the map"},
      {"the yellow box's region moved 30 cells down, its points left behind",
       [](ScreenSource& s) {
         const fixtures::Box b = fixtures::tinyBox(3);  // x 20..59, y 90..129
         for (int y = b.y1; y <= b.y2; ++y)
           for (int x = b.x1; x <= b.x2; ++x) s.regionMap[y * 200 + x] = 0;
         for (int y = b.y1 + 30; y <= std::min(149, b.y2 + 30); ++y)
           for (int x = b.x1; x <= b.x2; ++x) s.regionMap[y * 200 + x] = 4;
       },
       "FAILED screen 2, level 0, clue 3 \"Find the yellow box\": reference point 0"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ToolRun r = playtest({.file = spoiledGame(dir, c.spoil)});
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.text;
    EXPECT_NE(r.text.find(c.says), std::string::npos) << c.what << "\n" << r.text;
    EXPECT_NE(r.text.find("screen 1, level 0: 6 clues, each hit"), std::string::npos)
        << "the other screen is fine: " << r.text;
  }
}

TEST(Playtest, AGameThatEndsEarlyIsNamedWhereItEnds) {
  TempDir dir;
  // Made elsewhere: level 2 of screen 2 asks one clue, so the game ends there.
  const std::string file = spoiledGame(dir, [](ScreenSource& s) {
    for (int c = 1; c < 6; ++c) s.clueText[c][2] = {};
  });
  ToolRun r = playtest({.file = file});
  EXPECT_EQ(r.status, 1) << r.text;
  EXPECT_NE(r.text.find("FAILED the game ended at screen 2, level 2: the level asks 1 clue(s), and a level needs two"),
            std::string::npos)
      << r.text;
}
