// Regions drawn from shapes: every kind paints exactly the cells it should,
// later shapes over earlier ones, masks stretched over the picture, shapes
// cut at the picture's edge; fitted pictures carry their shapes along; and
// what `extract` writes builds the same file again.
#include <gtest/gtest.h>

#include <functional>

#include "authoring.h"
#include "make/file_reader.h"
#include "make/fit.h"
#include "make/shapes.h"

using namespace authoring;
using fixtures::TempDir;

namespace {

using Cell = std::function<int(int x, int y)>;  // expected region + 1, 0 for none

struct Case {
  const char* what;
  json regions;
  Cell expected;
  // Files the regions name, written first.
  std::function<void(const TempDir&)> files = [](const TempDir&) {};
  json screenExtra = json::object();  // more keys of the screen (a region map, a fit)
  int pictureWidth = 200, pictureHeight = 150;
};

// A one-screen game over the case's regions; clue 0 asks region 0 and
// clue 1 the last region, on all four levels.
json gameFor(const Case& c, const TempDir& dir) {
  writeRgbPng(dir.file("pic.png"), c.pictureWidth, c.pictureHeight,
              [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), 90}; });
  c.files(dir);
  const int last = static_cast<int>(c.regions.size()) - 1;
  auto clue = [](int region, const char* word) {
    return json{{"regions", {region}}, {"text", {{word}, {word}, {word}, {word}}}};
  };
  json screen = {{"picture", "pic.png"}, {"regions", c.regions}, {"clues", {clue(0, "First"), clue(last, "Last")}}};
  for (auto& [k, v] : c.screenExtra.items()) screen[k] = v;
  return {{"format", "snaphit-game"},
          {"fourLevels", true},
          {"games", {{{"code", "SHAPE"}, {"title", "Shapes"}}}},
          {"screens", {screen}}};
}

bool inRect(int x, int y, int rx, int ry, int w, int h) { return x >= rx && x < rx + w && y >= ry && y < ry + h; }
bool inEllipse(int x, int y, int cx, int cy, int rx, int ry) {
  return double(x - cx) * (x - cx) / (rx * rx) + double(y - cy) * (y - cy) / (ry * ry) <= 1.0;
}

}  // namespace

TEST(RegionShapes, EachKindPaintsTheCellsItHoldsLaterOnesOverEarlierOnes) {
  const Case cases[] = {
      {"a rectangle holds x..x+w-1 and y..y+h-1",
       json::array({{{"name", "box"}, {"rect", {10, 20, 30, 15}}}}),
       [](int x, int y) { return inRect(x, y, 10, 20, 30, 15) ? 1 : 0; }},
      {"an ellipse holds its boundary",
       json::array({{{"name", "egg"}, {"ellipse", {100, 75, 20, 10}}}}),
       [](int x, int y) { return inEllipse(x, y, 100, 75, 20, 10) ? 1 : 0; }},
      {"a polygon holds its left and top edges, not its right and bottom ones",
       json::array({{{"name", "tri"}, {"polygon", {{0, 0}, {40, 0}, {0, 40}}}},
                    {{"name", "square"}, {"polygon", {{100, 100}, {120, 100}, {120, 110}, {100, 110}}}}}),
       [](int x, int y) { return x + y < 40 ? 1 : inRect(x, y, 100, 100, 20, 10) ? 2 : 0; }},
      {"a later region paints over an earlier one, and one region combines shapes",
       json::array({{{"name", "field"}, {"rect", {0, 0, 100, 100}}},
                    {{"name", "pond"}, {"shapes", {{{"ellipse", {50, 50, 20, 20}}}, {{"rect", {150, 10, 5, 5}}}}}}}),
       [](int x, int y) {
         if (inEllipse(x, y, 50, 50, 20, 20) || inRect(x, y, 150, 10, 5, 5)) return 2;
         return inRect(x, y, 0, 0, 100, 100) ? 1 : 0;
       }},
      {"shapes past the picture's edge keep only the cells on it",
       json::array({{{"name", "corner"}, {"rect", {-10, 140, 30, 50}}},
                    {{"name", "moon"}, {"ellipse", {210, 75, 20, 20}}}}),
       [](int x, int y) { return inRect(x, y, 0, 140, 20, 10) ? 1 : inEllipse(x, y, 210, 75, 20, 20) ? 2 : 0; }},
      {"a mask of any size is stretched over the picture; its opaque pixels are the region",
       json::array({{{"name", "blot"}, {"mask", "blot.png"}}}),
       [](int x, int y) { return inRect(x, y, 20, 30, 30, 30) ? 1 : 0; },
       [](const TempDir& d) {
         writeRgbaPng(d.file("blot.png"), 20, 15, [](int x, int y) -> std::array<uint8_t, 4> {
           return {0, 0, 0, uint8_t(inRect(x, y, 2, 3, 3, 3) ? 255 : 0)};
         });
       }},
      {"shapes paint over the region map's colours",
       json::array({{{"name", "painted"}, {"colour", "#ff0000"}}, {{"name", "drawn"}, {"rect", {0, 0, 50, 50}}}}),
       [](int x, int y) { return inRect(x, y, 0, 0, 50, 50) ? 2 : inRect(x, y, 0, 0, 100, 100) ? 1 : 0; },
       [](const TempDir& d) {
         writeRgbPng(d.file("map.png"), 200, 150,
                     [](int x, int y) { return inRect(x, y, 0, 0, 100, 100) ? Rgb{255, 0, 0} : Rgb{0, 0, 0}; });
       },
       {{"regionMap", "map.png"}}},
      {"a fitted picture twice the screen's size: shapes in its own pixels, scaled with it",
       json::array({{{"name", "box"}, {"rect", {20, 40, 60, 30}}}}),
       [](int x, int y) { return inRect(x, y, 10, 20, 30, 15) ? 1 : 0; }, [](const TempDir&) {},
       {{"fit", true}}, 400, 300},
      {"a wide picture cropped round its focus: shapes follow the crop",
       json::array({{{"name", "box"}, {"rect", {400, 0, 40, 30}}}}),
       [](int x, int y) { return inRect(x, y, 0, 0, 20, 15) ? 1 : 0; }, [](const TempDir&) {},
       {{"fit", {{"focus", {700, 150}}}}}, 800, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeJson(dir.file("game.json"), gameFor(c, dir));
    ToolRun built = game(dir.file("game.json"), dir.file("g.snp"));
    ASSERT_EQ(built.status, 0) << built.text;
    ParsedGame parsed;
    ReadProblems problems;
    ASSERT_TRUE(parseGameFile(dir.read("g.snp"), parsed, problems));
    const auto& map = parsed.source.screens[0].regionMap;
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x)
        if (map[y * 200 + x] != c.expected(x, y) && ++wrong <= 3)
          ADD_FAILURE() << "cell (" << x << ", " << y << ") holds " << int(map[y * 200 + x]) << ", not "
                        << c.expected(x, y);
    EXPECT_EQ(wrong, 0);

    // What extract writes (a region-map PNG) builds the very same bytes.
    ToolRun ex = extract(dir.file("g.snp"), dir.file("out"));
    ASSERT_EQ(ex.status, 0) << ex.text;
    EXPECT_EQ(ex.text, "");
    ToolRun again = game(dir.file("out/manifest.json"), dir.file("again.snp"));
    ASSERT_EQ(again.status, 0) << again.text;
    EXPECT_EQ(dir.read("again.snp"), dir.read("g.snp"));
  }
}

TEST(RegionShapes, AMaskWithoutTransparencyAndAShapeOffThePictureAreSaid) {
  TempDir dir;
  Case c{"", json::array({{{"name", "all"}, {"mask", "solid.png"}}, {{"name", "gone"}, {"rect", {300, 10, 5, 5}}},
                          {{"name", "box"}, {"rect", {10, 10, 5, 5}}}}),
         nullptr, [](const TempDir& d) {
           writeRgbPng(d.file("solid.png"), 10, 10, [](int, int) { return Rgb{255, 255, 255}; });
         }};
  writeJson(dir.file("game.json"), gameFor(c, dir));
  ToolRun r = game(dir.file("game.json"), dir.file("g.snp"));
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_NE(r.text.find("screens[0].regions[0].mask: every pixel of the mask is opaque"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("screens[0].regions[1]: region \"gone\": shape 0 covers no pixel of the picture"),
            std::string::npos)
      << r.text;
}

TEST(PictureFit, APhotographIsCroppedTo4By3RoundItsFocusAndAveragedDown) {
  // 4:3 already: the whole picture, a cell the average of 4x4 pixels.
  PictureFrame f = fitFrame(800, 600, std::nullopt);
  EXPECT_DOUBLE_EQ(f.x0, 0);
  EXPECT_DOUBLE_EQ(f.y0, 0);
  EXPECT_DOUBLE_EQ(f.scale, 4);
  // Too tall: the middle band; a focus near the top moves it up as far as it goes.
  f = fitFrame(400, 600, std::nullopt);
  EXPECT_DOUBLE_EQ(f.y0, 150);
  EXPECT_DOUBLE_EQ(f.scale, 2);
  EXPECT_DOUBLE_EQ(fitFrame(400, 600, std::pair{200.0, 10.0}).y0, 0);
  EXPECT_DOUBLE_EQ(fitFrame(400, 600, std::pair{200.0, 590.0}).y0, 300);

  // Stripes one pixel wide average to their mean; a transparent pixel counts as black.
  std::vector<uint8_t> rgba(800 * 600 * 4);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      uint8_t* p = &rgba[(y * 800 + x) * 4];
      p[0] = x % 2 ? 200 : 100;
      p[1] = 50;
      p[2] = 0;
      p[3] = 255;
    }
  const std::vector<uint8_t> out = resampleToScreen(rgba, 800, 600, fitFrame(800, 600, std::nullopt));
  ASSERT_EQ(out.size(), 200u * 150 * 4);
  EXPECT_EQ(out[0], 150);
  EXPECT_EQ(out[1], 50);
  EXPECT_EQ(out[3], 255);
  // Smaller than the screen: interpolated, corners kept.
  const std::vector<uint8_t> tiny = {0, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  const std::vector<uint8_t> up = resampleToScreen(tiny, 2, 2, fitFrame(2, 2, std::nullopt));
  EXPECT_EQ(up[(0 * 200 + 0) * 4 + 0], 0);
  EXPECT_GT(up[(75 * 200 + 100) * 4 + 0], 0) << "the middle mixes the four corners";
}

TEST(RegionShapes, AShapeTheFitCutsIsSaid) {
  TempDir dir;
  Case c{"", json::array({{{"name", "inside"}, {"rect", {500, 10, 40, 30}}},
                          {{"name", "cut"}, {"rect", {380, 10, 40, 30}}}}),
         nullptr, [](const TempDir&) {}, {{"fit", {{"focus", {700, 150}}}}}, 800, 300};
  writeJson(dir.file("game.json"), gameFor(c, dir));
  ToolRun r = game(dir.file("game.json"), dir.file("g.snp"));
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_NE(r.text.find("screens[0].regions[1]: region \"cut\": shape 0 reaches past the part of the photograph "
                        "the fit keeps (x 400..799, y 0..299): it is cut there"),
            std::string::npos)
      << r.text;
  EXPECT_EQ(r.text.find("\"inside\""), std::string::npos) << r.text;
}

// What the fit leaves of a shape: nothing said of one drawn to the kept
// part's edge, a cut one said, one left with a few pixels said louder.
TEST(RegionShapes, WhatTheFitLeavesOfAShapeIsSaidByHowMuch) {
  TempDir dir;
  // An 800x300 photograph with the focus at x 700: the fit keeps x 400..799.
  Case c{"", json::array({{{"name", "edge"}, {"rect", {399.2, 10, 40, 30}}},
                          {{"name", "crumb"}, {"rect", {320, 100, 82, 30}}},
                          {{"name", "half"}, {"rect", {380, 200, 40, 30}}}}),
         nullptr, [](const TempDir&) {}, {{"fit", {{"focus", {700, 150}}}}}, 800, 300};
  writeJson(dir.file("game.json"), gameFor(c, dir));
  ToolRun r = game(dir.file("game.json"), dir.file("g.snp"));
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_EQ(r.text.find("region \"edge\": shape"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("region \"crumb\": shape 0 lies mostly outside the part of the photograph the fit keeps "
                        "(x 400..799, y 0..299): only 15 of its pixels are left in the picture, too few to find it by"),
            std::string::npos)
      << r.text;
  EXPECT_NE(r.text.find("region \"half\": shape 0 reaches past the part of the photograph the fit keeps"), std::string::npos)
      << r.text;
}
