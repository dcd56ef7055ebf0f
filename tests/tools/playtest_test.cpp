// `playtest`: the game played through, every clue tried where it is drawn.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "authoring.h"
#include "machine/feed_watch.h"
#include "make/playtest.h"

using namespace authoring;
using fixtures::TempDir;

namespace {

ToolRun playtest(const PlaytestOptions& o) {
  std::ostringstream out, err;
  const int status = runPlaytestCommand(o, out, err);
  return {status, out.str() + err.str()};
}

// The seeds the game gave its random numbers while it played.
class SeedWatch final : public FeedWatcher {
 public:
  SeedWatch() { setFeedWatcher(this); }
  ~SeedWatch() override { setFeedWatcher(nullptr); }
  void pointerFed(int, int) override {}
  void buttonFed(int, bool) override {}
  void keyFed(const std::string&) override {}
  void seeded(int32_t seed) override { seeds.insert(seed); }
  std::set<int32_t> seeds;
};

// The report's lines that say which clues were asked in play.
std::vector<std::string> askedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (const size_t at = line.find("asked in play: "); at != std::string::npos) lines.push_back(line.substr(at));
  return lines;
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
    ToolRun r = playtest({.file = std::string(SNAPHIT_BINARY_DIR "/demo/") + d.name, .seed = 1});
    EXPECT_EQ(r.status, 0) << d.name << "\n" << r.text;
    EXPECT_NE(r.text.find(d.played), std::string::npos) << r.text;
    EXPECT_NE(r.text.find(", 0 problem(s)\n"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("FAILED"), std::string::npos) << r.text;
  }
}

TEST(Playtest, AManifestPlaysWithAPlainPanelAndSaysEachClueWhenAskedTo) {
  TempDir dir;
  writeSmallGame(dir);
  ToolRun r = playtest({.file = dir.file("game.json"), .verbose = true, .seed = 1});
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
    ToolRun r = playtest({.file = spoiledGame(dir, c.spoil), .seed = 752587});  // asks the blue box first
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
  ToolRun r = playtest({.file = file, .seed = 1});
  EXPECT_EQ(r.status, 1) << r.text;
  EXPECT_NE(r.text.find("FAILED the game ended at screen 2, level 2: the level asks 1 clue(s), and a level needs two"),
            std::string::npos)
      << r.text;
}

TEST(Playtest, TheGameAsksItsCluesInTheOrderOfTheSeedItIsGivenOrSays) {
  const std::string tour = SNAPHIT_BINARY_DIR "/demo/tour.snp";
  std::vector<std::vector<std::string>> orders;
  for (int32_t seed : {7, 7, 8000}) {
    SeedWatch watch;
    ToolRun r = playtest({.file = tour, .seed = seed});
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(watch.seeds, std::set<int32_t>{seed}) << "the game picks its clues from the seed given";
    EXPECT_NE(r.text.find("playtest: clues in the game's order from seed " + std::to_string(seed) + " (--seed " +
                          std::to_string(seed) + " asks them so again)\n"),
              std::string::npos)
        << r.text;
    orders.push_back(askedLines(r.text));
    EXPECT_EQ(orders.back().size(), 40u) << r.text;
  }
  EXPECT_EQ(orders[0], orders[1]) << "one seed, one order";
  EXPECT_NE(orders[0], orders[2]) << "another seed, another order";

  // Without one, a seed of its own, said so that the run can be had again.
  ToolRun fresh = playtest({.file = tour});
  std::smatch said;
  ASSERT_TRUE(std::regex_search(fresh.text, said, std::regex("from seed (\\d+) \\(--seed \\1 asks")))
      << fresh.text;
  EXPECT_EQ(askedLines(playtest({.file = tour, .seed = std::stoi(said[1])}).text), askedLines(fresh.text));
}

TEST(Playtest, SeveralSeedsPlayTheGameInSeveralOrdersAndNameTheOneThatFails) {
  {
    SeedWatch watch;
    ToolRun r = playtest({.file = SNAPHIT_BINARY_DIR "/demo/quick.snp", .seed = 5, .seeds = 3});
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(watch.seeds, (std::set<int32_t>{5, 100008, 200011})) << "seeds far apart: one apart ask alike";
    EXPECT_NE(r.text.find("played 3 times, clues in the game's orders from seeds 5, 100008, 200011"),
              std::string::npos)
        << r.text;
    EXPECT_NE(r.text.find("screen 4, level 3: 16 clues, each hit at its centre and on its edge and missed just "
                          "outside; asked in play: seed 5: "),
              std::string::npos)
        << r.text;
  }
  // A thing that cannot be hit loses a pin whenever it is asked: the game
  // ends early only in the orders that ask it three times.
  TempDir dir;
  const std::string file = spoiledGame(dir, [](ScreenSource& s) {
    for (auto& cell : s.regionMap)
      if (cell == 3) cell = 0;
  });
  ToolRun r = playtest({.file = file, .seed = 1, .seeds = 4});
  EXPECT_EQ(r.status, 1) << r.text;
  const std::regex stopped("FAILED the game \\(seed \\d+\\) stopped at screen 2, level \\d with 0 pin\\(s\\) left");
  const auto failing = std::distance(std::sregex_iterator(r.text.begin(), r.text.end(), stopped), std::sregex_iterator());
  EXPECT_GT(failing, 0) << r.text;
  EXPECT_LT(failing, 4) << "some orders play it through: " << r.text;
}

TEST(Playtest, ASeedOutOfRangeIsRefusedBeforeAnythingPlays) {
  ToolRun r = playtest({.file = SNAPHIT_BINARY_DIR "/demo/quick.snp", .seed = 999999999, .seeds = 2});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.text, "snaphit-make: error: " SNAPHIT_BINARY_DIR
                    "/demo/quick.snp: seeds run from 0 to 999899996 for 2 games, not 999999999\n");
}
