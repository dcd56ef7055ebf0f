// The runner's `click-clue`: a script answers whatever clue is asked, at its
// centre, on its edge or just outside it, and `dump` and `until` name the
// asked clue by its number in the screen's clue list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "runner/clue_aim.h"
#include "runner/headless.h"
#include "support/fixtures.h"

using fixtures::TempDir;

namespace {

// Play, then the level's "Click to go on..." prompt.
constexpr const char* kToFirstClue = "wait 5\nclick 170 170\nwait 100\nclick 500 170\n";

nlohmann::json state(const TempDir& dir, const std::string& name) {
  std::ifstream in(dir.file(name));
  return nlohmann::json::parse(in)["state"];
}

}  // namespace

TEST(ClickClue, AnswersTheAskedClueAtItsCentreOnItsEdgeAndJustOutside) {
  TempDir dir;
  // Clue 0 is not asked on level 0, so the level's asked clues are 1..5 and
  // currentClue (their count) lags the clue's number by one.
  GameSource g = fixtures::tinyGame(1);
  g.screens[0].clueText[0][0] = {};
  fixtures::writeFixtureDir(dir.path(), {{"tiny.snp", g}});
  SimOptions options;
  options.maxTicks = 5000;
  const std::string script = std::string(kToFirstClue) +
                             "until askedClue >= 0 within 100\n"
                             "dump first.json\n"
                             "click-clue\n"
                             "click-clue edge\n"
                             "click-clue outside\n"
                             "until missCount == 1 within 100\n"
                             "click-clue centre within 100\n"
                             "until hitCount == 3 within 100\n"
                             "dump after.json\n";
  ASSERT_EQ(runHeadless(dir.path(), options, script), 0);
  const auto first = state(dir, "first.json");
  EXPECT_EQ(first["askedClue"].get<int>(), first["currentClue"].get<int>() + 1);
  const auto after = state(dir, "after.json");
  EXPECT_EQ(after["hitCount"], 3);
  EXPECT_EQ(after["missCount"], 1);
  EXPECT_EQ(after["lostClueCount"], 0);
}

TEST(ClickClue, WaitsForAClueAndRunsOutWhenNoneIsAsked) {
  TempDir dir;
  fixtures::writeFixtureDir(dir.path(), {{"tiny.snp", fixtures::tinyGame(1)}});
  SimOptions options;
  options.maxTicks = 5000;
  // The home screen asks no clue.
  EXPECT_EQ(runHeadless(dir.path(), options, "wait 5\nclick-clue within 50\n"), kRunUntilTimedOut);
  for (const char* bad : {"click-clue middle\n", "click-clue edge within\n", "click-clue within -3\n"})
    EXPECT_EQ(runHeadless(dir.path(), options, bad), kRunScriptError) << bad;
}

TEST(ClueTargets, CentreEdgeAndAMissAsCloseAsAMissGets) {
  // A 10x10 square at (50..59, 40..49).
  auto square = [](int x, int y) { return x >= 50 && x < 60 && y >= 40 && y < 50; };
  ClueTargets t = clueTargets(square);
  ASSERT_TRUE(t.centre && t.edge && t.outside);
  EXPECT_EQ(*t.centre, (PictureCell{54, 44}));
  EXPECT_EQ(*t.edge, (PictureCell{50, 44}));
  EXPECT_EQ(*t.outside, (PictureCell{48, 44}));
  // At the picture's left edge the miss is found elsewhere, still two cells off.
  auto strip = [](int x, int y) { return x < 3 && y >= 60 && y < 70; };
  t = clueTargets(strip);
  ASSERT_TRUE(t.outside);
  const int dx = t.outside->x - 2, dy = t.outside->y < 60 ? 60 - t.outside->y : t.outside->y - 69;
  EXPECT_EQ(std::max(dx, dy), 2) << t.outside->x << "," << t.outside->y;
  // Nothing to aim at.
  t = clueTargets([](int, int) { return false; });
  EXPECT_FALSE(t.centre || t.edge || t.outside);
  // The pause corner is never a target.
  t = clueTargets([](int x, int y) { return x == 199 && y == 149; });
  EXPECT_FALSE(t.centre);
}

// The aim looks only near the clue's centre and edge; a scan of every cell,
// row by row, is what it must agree with, ties included.
TEST(ClueTargets, AgreeWithAScanOfEveryCell) {
  using Shape = std::function<bool(int, int)>;
  auto scan = [](const Shape& in) {
    ClueTargets t;
    int64_t n = 0, sx = 0, sy = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x)
        if (in(x, y) && !(x == 199 && y == 149)) ++n, sx += x, sy += y;
    if (n == 0) return t;
    int64_t best = INT64_MAX;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) {
        const int64_t dx = x * n - sx, dy = y * n - sy;
        if (in(x, y) && !(x == 199 && y == 149) && dx * dx + dy * dy < best)
          best = dx * dx + dy * dy, t.centre = PictureCell{x, y};
      }
    PictureCell e = *t.centre;
    while (e.x > 0 && in(e.x - 1, e.y)) --e.x;
    t.edge = e;
    auto any = [&](int x, int y, int r) {
      for (int cy = y - r; cy <= y + r; ++cy)
        for (int cx = x - r; cx <= x + r; ++cx)
          if (cx >= 0 && cy >= 0 && cx < 200 && cy < 150 && in(cx, cy)) return true;
      return false;
    };
    auto miss = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < 200 && y < 150 && !(x == 199 && y == 149) && !any(x, y, 1) && any(x, y, 2);
    };
    if (miss(e.x - 2, e.y)) {
      t.outside = PictureCell{e.x - 2, e.y};
      return t;
    }
    best = INT64_MAX;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) {
        const int64_t d = int64_t{x - e.x} * (x - e.x) + int64_t{y - e.y} * (y - e.y);
        if (d < best && miss(x, y)) best = d, t.outside = PictureCell{x, y};
      }
    return t;
  };
  const std::pair<const char*, Shape> shapes[] = {
      {"a ring: its centroid in the hole", [](int x, int y) {
         const int d = (x - 100) * (x - 100) + (y - 75) * (y - 75);
         return d >= 400 && d < 900;
       }},
      {"two blobs far apart", [](int x, int y) { return (x < 10 && y < 10) || (x > 180 && y > 130); }},
      {"a diagonal line", [](int x, int y) { return x == y + 20; }},
      {"an L on the left edge", [](int x, int y) { return (x < 2 && y > 20) || (y > 140 && x < 60); }},
      {"the bottom right corner, the pause cell in it", [](int x, int y) { return x > 190 && y > 140; }},
      {"a checkerboard of single cells", [](int x, int y) { return x % 7 == 0 && y % 5 == 0; }},
      {"two cells the same distance from the centroid", [](int x, int y) {
         return (x == 40 && y == 30) || (x == 60 && y == 30);
       }},
  };
  for (const auto& [what, shape] : shapes) {
    const ClueTargets want = scan(shape), got = clueTargets(shape);
    EXPECT_EQ(got.centre, want.centre) << what;
    EXPECT_EQ(got.edge, want.edge) << what;
    EXPECT_EQ(got.outside, want.outside) << what;
  }
}
