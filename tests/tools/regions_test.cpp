// `regions`: every region seen before any clue is written.
#include <gtest/gtest.h>

#include "authoring.h"
#include "make/canvas.h"
#include "make/regions.h"
#include "make/review_commands.h"

using namespace authoring;
using fixtures::TempDir;

namespace {

Rgb pixelAt(const PngImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}
// The middle of picture cell (x, y).
Rgb cell(const PngImage& image, int x, int y) {
  using namespace regions_view;
  return pixelAt(image, kLeft + x * kScale + 1, kTop + y * kScale + 1);
}

}  // namespace

TEST(RegionsCommand, TintsAndNamesEveryRegionMarksTheUnaskedAndListsThePixelsNoRegionHolds) {
  TempDir dir;
  json m = writeSmallGame(dir);
  // A third region, drawn with a shape, that no clue asks yet.
  m["screens"][0]["regions"].push_back({{"name", "kite"}, {"rect", {10, 100, 20, 10}}});
  writeJson(dir.file("game.json"), m);
  std::ostringstream out, err;
  const int status = runRegionsCommand({.file = dir.file("game.json"), .output = dir.file("r.png")}, out, err);
  ASSERT_EQ(status, 0) << err.str();
  const std::string text = out.str();
  int ball = 0, box = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) ball += inBall(x, y), box += inBox(x, y) && !inBall(x, y);
  for (const std::string& line : std::vector<std::string>{
           "screen 1 (pic.png)\n", "  region 0 ball: " + std::to_string(ball) + " pixels\n",
        "  region 1 box: " + std::to_string(box) + " pixels\n", "  region 2 kite: 200 pixels, no clue asks it\n",
        "  " + std::to_string(30000 - ball - box - 200) + " pixels belong to no region:\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  PngImage image;
  std::string error;
  ASSERT_TRUE(readPng(dir.file("r.png"), image, error)) << error;
  const Rgb first = preview::clueColour(0);
  EXPECT_EQ(cell(image, 30, 50), (Rgb{preview::tinted(255, first[0]), preview::tinted(0, first[1]),
                                      preview::tinted(0, first[2])}))
      << "the ball is tinted in its region's colour";
  const Rgb sky = cell(image, 90, 12);
  EXPECT_TRUE(sky[0] <= 85 && sky[1] <= 85 && sky[2] <= 85) << "pixels of no region are dimmed";
  // The kite is hatched: some of its pixels grey, some tinted.
  bool grey = false, tinted = false;
  for (int y = 100; y < 110; ++y)
    for (int x = 10; x < 30; ++x) {
      const Rgb c = cell(image, x, y);
      grey = grey || c == kGrey;
      tinted = tinted || c != kGrey;
    }
  EXPECT_TRUE(grey && tinted);
  // The grid: a full line down the picture at x 50 and 100.
  using namespace regions_view;
  for (int x : {50, 100})
    for (int y : {3, 77, 141}) EXPECT_EQ(pixelAt(image, kLeft + x * kScale, kTop + y * kScale + 2), kWhite) << x;
}

TEST(RegionsCommand, OneScreenOrAFolderAndProblemsNamed) {
  TempDir dir;
  writeSmallGame(dir);
  std::ostringstream out, err;
  EXPECT_EQ(runRegionsCommand({.file = dir.file("game.json"), .output = dir.path(), .screen = 1}, out, err), 0)
      << err.str();
  EXPECT_TRUE(std::filesystem::exists(dir.file("regions-screen-01.png")));
  std::ostringstream err2;
  EXPECT_EQ(runRegionsCommand({.file = dir.file("game.json"), .output = dir.file("x.png"), .screen = 3}, out, err2), 1);
  EXPECT_NE(err2.str().find("there is no play screen 3"), std::string::npos) << err2.str();
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
}

// Before any clue is written: a manifest with regions and no clues, or a
// photograph alone (fitted, as `--fit` would).
TEST(RegionsCommand, AGameInTheMakingOrAPhotographAloneIsDrawn) {
  TempDir dir;
  json m = writeSmallGame(dir);
  m["screens"][0].erase("clues");
  writeJson(dir.file("game.json"), m);
  writeRgbPng(dir.file("photo.png"), 640, 480, [](int x, int) -> Rgb { return x < 320 ? Rgb{200, 0, 0} : Rgb{0, 0, 200}; });
  struct Case {
    const char* file;
    const char* lists;
  } cases[] = {
      {"game.json", "  region 1 box: "},
      {"photo.png", "screen 1 (photo.png)\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(runRegionsCommand({.file = dir.file(c.file), .output = dir.file("r.png")}, out, err), 0)
        << c.file << ": " << err.str();
    EXPECT_NE(out.str().find(c.lists), std::string::npos) << c.file << ":\n" << out.str();
    std::filesystem::remove(dir.file("r.png"));
  }
  // Still refused by the commands that make and play the game.
  EXPECT_EQ(game(dir.file("game.json"), dir.file("g.snp")).status, 1);
}
