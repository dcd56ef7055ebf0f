// Building game and overlay files from manifests, and getting the same
// bytes back from what `extract` writes.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <set>

#include "authoring.h"
#include "game/data/format.h"
#include "make/colour_fit.h"
#include "make/picture_files.h"
#include "make/file_reader.h"
#include "make/manifest.h"
#include "make/text_codec.h"

using namespace authoring;
using fixtures::TempDir;

namespace {

ParsedGame parse(const std::vector<uint8_t>& bytes) {
  ParsedGame game;
  ReadProblems problems;
  EXPECT_TRUE(parseGameFile(bytes, game, problems));
  EXPECT_TRUE(problems.errors.empty()) << problems.errors.front();
  return game;
}

// Built, extracted and built again: the second file must equal the first.
void expectRoundTrip(const TempDir& dir, const std::string& built) {
  ToolRun ex = extract(dir.file(built), dir.file("out"));
  ASSERT_EQ(ex.status, 0) << ex.text;
  EXPECT_EQ(ex.text, "") << "extract reported a difference";
  ToolRun again = game(dir.file("out/manifest.json"), dir.file("again.snp"));
  ASSERT_EQ(again.status, 0) << again.text;
  EXPECT_EQ(dir.read("again.snp"), dir.read(built));
}

}  // namespace

TEST(GameCommand, AnAuthorsManifestBecomesAFileTheGameAcceptsAndExtractRebuildsItExactly) {
  TempDir dir;
  writeSmallGame(dir);
  ToolRun built = game(dir.file("game.json"), dir.file("small.snp"));
  ASSERT_EQ(built.status, 0) << built.text;
  std::vector<uint8_t> bytes = dir.read("small.snp");
  std::string why;
  EXPECT_TRUE(acceptedAsGameFile(bytes, why)) << why;

  ParsedGame g = parse(bytes);
  ASSERT_EQ(g.source.screens.size(), 1u);
  const ScreenSource& s = g.source.screens[0];
  EXPECT_EQ(g.source.headers[0].gameCode, "SMALL");
  EXPECT_EQ(g.source.headers[0].title, "Small Game        ");
  EXPECT_EQ(s.levelText[0][0], "Find things");
  EXPECT_EQ(s.levelText[0][4], "Well done");
  EXPECT_EQ(s.clueText[1][3][0], "Holds things");
  EXPECT_EQ(s.clueMask[0][0], 0x80);  // region 0: the ball
  EXPECT_EQ(s.clueMask[1][0], 0x40);  // region 1: the box
  EXPECT_EQ(s.regionMap[40 * 200 + 40], 1);
  EXPECT_EQ(s.regionMap[50 * 200 + 140], 2);
  EXPECT_EQ(s.regionMap[5 * 200 + 5], 0);
  EXPECT_EQ(s.pointX[1][2], 150);
  EXPECT_EQ(s.pointY[1][2], 60);

  ToolRun again = game(dir.file("game.json"), dir.file("same.snp"));
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(dir.read("same.snp"), bytes) << "two builds of one manifest differ";
  expectRoundTrip(dir, "small.snp");
}

TEST(GameCommand, ARegionWithNoPixelInTheMapIsReported) {
  TempDir dir;
  json m = writeSmallGame(dir);
  m["screens"][0]["regions"].push_back({{"name", "kite"}, {"colour", "#ffff00"}});
  m["screens"][0]["clues"][0]["regions"] = {"kite", "ball"};
  writeJson(dir.file("game.json"), m);
  ToolRun r = game(dir.file("game.json"), dir.file("g.snp"));
  ASSERT_EQ(r.status, 0) << r.text;
  EXPECT_NE(r.text.find("screens[0].regions[2]: region \"kite\" has no pixel in the region map"),
            std::string::npos)
      << r.text;
  ParsedGame g = parse(dir.read("g.snp"));
  for (int p = 0; p < 3; ++p)
    EXPECT_TRUE(inBall(g.source.screens[0].pointX[0][p], g.source.screens[0].pointY[0][p]))
        << "computed points go on the first region the map shows";
}

TEST(GameCommand, PointsLeftOutAreComputedInsideTheClueRegion) {
  TempDir dir;
  writeSmallGame(dir);
  ASSERT_EQ(game(dir.file("game.json"), dir.file("small.snp")).status, 0);
  ParsedGame g = parse(dir.read("small.snp"));
  const ScreenSource& s = g.source.screens[0];
  for (int p = 0; p < 3; ++p)
    EXPECT_TRUE(inBall(s.pointX[0][p], s.pointY[0][p]))
        << "point " << p << " at " << s.pointX[0][p] << "," << s.pointY[0][p];
}

TEST(GameCommand, ComputedPointsStayOnARingWhoseCentreIsOutsideIt) {
  std::array<uint8_t, 200 * 150> map{};
  auto onRing = [](int x, int y) {
    int d = (x - 100) * (x - 100) + (y - 75) * (y - 75);
    return d >= 30 * 30 && d <= 34 * 34;
  };
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      if (onRing(x, y)) map[y * 200 + x] = 4;  // region 3
  std::array<int16_t, 3> xs, ys;
  ASSERT_TRUE(pointsInsideRegion(map, 3, xs, ys));
  std::set<std::pair<int, int>> distinct;
  for (int p = 0; p < 3; ++p) {
    EXPECT_TRUE(onRing(xs[p], ys[p])) << xs[p] << "," << ys[p];
    distinct.insert({xs[p], ys[p]});
  }
  EXPECT_EQ(distinct.size(), 3u) << "the three points should spread over the region";
  EXPECT_FALSE(pointsInsideRegion(map, 5, xs, ys)) << "a region with no cell has no points";
}

TEST(GameCommand, FourOneLevelGamesWithIntroductionAndScoresRoundTrip) {
  TempDir dir;
  json m = writeSmallGame(dir);
  m["fourLevels"] = false;
  m["games"] = json::array();
  for (int k = 0; k < 4; ++k)
    m["games"].push_back({{"code", "G" + std::to_string(k)}, {"title", "Game \u00e9 " + std::to_string(k)}});
  m["scores"] = json::array({json::array({"G0   Anna    1234  45 700"}), json::array(),
                             json::array({"", "G2   Bob       99  10 100"}), json::array()});
  writeIndexedPicture(dir.file("intro.png"), 200, 150, [](int x, int) { return uint8_t(32 + x / 2); });
  m["introScreen"] = {{"picture", "intro.png"}, {"levels", {{{"intro", {"Hello"}}}}}};
  writeJson(dir.file("game.json"), m);
  ToolRun built = game(dir.file("game.json"), dir.file("four.snp"));
  ASSERT_EQ(built.status, 0) << built.text;
  ParsedGame g = parse(dir.read("four.snp"));
  EXPECT_FALSE(g.source.fourLevels);
  EXPECT_TRUE(g.source.hasIntroScreen);
  EXPECT_EQ(g.source.headers[2].title, "Game \x82 2          ") << "e-acute is byte 130";
  EXPECT_EQ(std::string(g.source.scoreTables[2][1].playerName, 7), "Bob    ");
  EXPECT_EQ(g.source.scoreTables[2][0].gameCode[0], 0) << "an empty record is zero bytes";
  EXPECT_EQ(g.source.screens[0].picture[10], 32 + 5) << "an indexed picture keeps its indices";
  expectRoundTrip(dir, "four.snp");
}

TEST(ExtractCommand, AFileMadeByTheWritersAloneRebuildsExactly) {
  TempDir dir;
  GameSource g = fixtures::tinyGame(2, true, "Tiny Game", "TINY", true);
  g.scoreTables[0][0] = fixtures::scoreRecord("TINY", "Ann", 500, 123, 700);
  // A mask naming a region the map lacks (71, beside the red box's 0) can
  // only be said as hex digits.
  g.screens[1].clueMask[7] = {0x80, 0, 0, 0, 0, 0, 0, 0, 0x01};
  g.screens[1].clueText[7][2][1] = "Second line only";
  for (int p = 0; p < 3; ++p) {
    g.screens[1].pointX[7][p] = static_cast<int16_t>(fixtures::tinyBox(0).x1 + p);
    g.screens[1].pointY[7][p] = static_cast<int16_t>(fixtures::tinyBox(0).y1);
  }
  dir.write("tiny.snp", buildGameFile(g));
  expectRoundTrip(dir, "tiny.snp");
  std::ifstream manifest(dir.file("out/manifest.json"));
  std::string text((std::istreambuf_iterator<char>(manifest)), {});
  EXPECT_NE(text.find("\"masks\": \"800000000000000001\""), std::string::npos);
}

TEST(ExtractCommand, AnOverlayRoundTripsWithItsPaletteAndScores) {
  TempDir dir;
  OverlaySource o = goodOverlay();
  o.backdrop[5] = 3;  // the home screen's title colour
  o.allTimeScores[0] = fixtures::scoreRecord("TINY", "Zed", 900, 50, 1000);
  dir.write("snaphit.ovl", buildOverlayFile(o));
  ToolRun ex = extract(dir.file("snaphit.ovl"), dir.file("out"));
  ASSERT_EQ(ex.status, 0) << ex.text;
  EXPECT_EQ(ex.text, "");
  ToolRun again = overlay(dir.file("out/manifest.json"), dir.file("again.ovl"));
  ASSERT_EQ(again.status, 0) << again.text;
  EXPECT_EQ(dir.read("again.ovl"), dir.read("snaphit.ovl"));
}

TEST(OverlayCommand, TrueColourPanelTakesTheGameScreensOwnColours) {
  TempDir dir;
  writeRgbPng(dir.file("backdrop.png"), 320, 200, [](int x, int y) -> Rgb {
    return {uint8_t(x * 255 / 319), uint8_t(y * 255 / 199), uint8_t((x + y) % 256)};
  });
  // Colour 1 of the game screen is (9,15,9) in 6-bit levels; a near shade
  // of it still maps onto entry 1, the dial faces onto 4 and 5.
  auto p = goodPanel();
  writeRgbPng(dir.file("panel.png"), 100, 150, [&](int x, int y) -> Rgb {
    switch (p[y * 100 + x]) {
      case 4: return {121, 121, 41};
      case 5: return {41, 121, 121};
      case 2: return {24, 48, 24};
      default: return {37, 62, 36};
    }
  });
  writeJson(dir.file("ovl.json"), {{"format", "snaphit-overlay"},
                                   {"backdrop", "backdrop.png"},
                                   {"panel", "panel.png"},
                                   {"pages", {{"Page two"}, {"Page three"}, {"Page four"}}}});
  ToolRun built = overlay(dir.file("ovl.json"), dir.file("snaphit.ovl"));
  ASSERT_EQ(built.status, 0) << built.text;
  std::vector<uint8_t> bytes = dir.read("snaphit.ovl");
  OverlaySource o;
  ReadProblems problems;
  ASSERT_TRUE(parseOverlayFile(bytes, o, problems));
  EXPECT_EQ(o.panel, p);
  EXPECT_EQ(o.infoPages[1][0], "Page three");
  std::set<int> used(o.backdrop.begin(), o.backdrop.end());
  EXPECT_EQ(used.count(31), 0u);
  EXPECT_GE(*used.begin(), 16);
  EXPECT_EQ(check(dir.file("snaphit.ovl")).status, 0) << check(dir.file("snaphit.ovl")).text;
}

// --- colour fitting ----------------------------------------------------------

TEST(ColourFit, FewColoursAreExactAndNeverUseTheTextColour) {
  std::vector<Colour6> pixels;
  for (int i = 0; i < 239 * 3; ++i)
    pixels.push_back({uint8_t(i % 239 % 64), uint8_t(i % 239 / 64 * 9), uint8_t(i % 239 % 7)});
  std::vector<int> entries;
  for (int e = 16; e < 256; ++e)
    if (e != 31) entries.push_back(e);
  FittedPicture f = fitColours(pixels, entries);
  for (size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_NE(f.indices[i], 31);
    ASSERT_GE(f.indices[i], 16);
    ASSERT_EQ(unpackColour(f.palette[f.indices[i]]), pixels[i]) << "pixel " << i;
  }
}

TEST(ColourFit, ManyColoursKeepFlatAreasFlatAndStayClose) {
  // A smooth gradient (thousands of colours) beside a flat block.
  std::vector<Colour6> pixels;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      pixels.push_back(x < 100 ? Colour6{uint8_t(x * 63 / 99), uint8_t(y * 63 / 149), uint8_t((x + y) % 64)}
                               : Colour6{50, 10, 20});
  std::vector<int> entries;
  for (int e = 16; e < 256; ++e)
    if (e != 31) entries.push_back(e);
  FittedPicture f = fitColours(pixels, entries);
  std::set<int> flat;
  int worst = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_NE(f.indices[i], 31);
    Colour6 got = unpackColour(f.palette[f.indices[i]]);
    int d = std::abs(got.r - pixels[i].r) + std::abs(got.g - pixels[i].g) + std::abs(got.b - pixels[i].b);
    worst = std::max(worst, d);
    if (i % 200 >= 100) flat.insert(f.indices[i]);
  }
  EXPECT_EQ(flat.size(), 1u) << "a flat area must keep one index";
  EXPECT_EQ(unpackColour(f.palette[*flat.begin()]), (Colour6{50, 10, 20}));
  EXPECT_LE(worst, 24);
}

TEST(GameCommand, IndexedPictureUsingTheTextColourIsRefitted) {
  TempDir dir;
  json m = writeSmallGame(dir);
  writeIndexedPicture(dir.file("pic.png"), 200, 150, [](int x, int) { return uint8_t(x < 100 ? 31 : 40); });
  ASSERT_EQ(game(dir.file("game.json"), dir.file("g.snp")).status, 0);
  ParsedGame g = parse(dir.read("g.snp"));
  const ScreenSource& s = g.source.screens[0];
  std::set<int> used(s.picture.begin(), s.picture.end());
  EXPECT_EQ(used.count(31), 0u);
  EXPECT_EQ(used.size(), 2u);
}

// --- texts -------------------------------------------------------------------

TEST(TextCodec, ManifestTextsBecomePcCharacterBytes) {
  struct Case {
    const char* utf8;
    std::optional<std::string> bytes;
    const char* back = nullptr;  // what the bytes read back as, when not utf8
  } cases[] = {
      {"Plain", std::string("Plain")},
      {"caf\u00e9", std::string("caf\x82")},
      {"\u00bd price \u2591", std::string("\xab price \xb0")},
      {"snow \u2603", std::nullopt},  // no such character in the set
      {"bad \xff byte", std::nullopt},
      // The pictures of the control bytes, both ends of the range and 127.
      {"I \u2665 it \u263a\u25bc\u2302", std::string("I \x03 it \x01\x1f\x7f")},
      {"\u2192 \u00b6\u00a7", std::string("\x1a \x14\x15")},
      // The control bytes themselves, as JSON escapes give them, read back as pictures.
      {"\x03\x1f\x7f", std::string("\x03\x1f\x7f"), "\u2665\u25bc\u2302"},
  };
  for (const Case& c : cases) {
    auto got = utf8ToCp437(c.utf8);
    EXPECT_EQ(got, c.bytes) << c.utf8;
    if (got) {
      EXPECT_EQ(cp437ToUtf8(*got), c.back ? c.back : c.utf8);
    }
  }
  // Every byte reads back as a character that turns into the same byte.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(one)), one) << "byte " << b;
  }
}

// --- manifests an author gets wrong -------------------------------------------

// A 1x1 picture whose header (its CRC set right) says w x h: only a reader
// that decodes the pixels finds that the data is far too short.
void writePngClaimingSize(const std::string& path, uint32_t w, uint32_t h) {
  writeRgbPng(path, 1, 1, [](int, int) { return Rgb{1, 2, 3}; });
  std::vector<uint8_t> bytes = fixtures::readWholeFile(path);
  constexpr size_t kIhdrType = 12, kIhdrData = 16, kIhdrCrc = 29;
  auto putBigEndian = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  putBigEndian(kIhdrData, w);
  putBigEndian(kIhdrData + 4, h);
  putBigEndian(kIhdrCrc, static_cast<uint32_t>(crc32(0, bytes.data() + kIhdrType, kIhdrCrc - kIhdrType)));
  if (!writeWholeFile(path, bytes)) throw std::runtime_error("cannot write " + path);
}

// Whether the file is read from a path or decoded from bytes, the size is
// refused from the header: the data behind it would not decode.
TEST(PngReading, AWrongSizeIsRefusedFromTheHeaderBeforeTheData) {
  TempDir dir;
  writePngClaimingSize(dir.file("big.png"), 4096, 4096);
  const std::vector<uint8_t> bytes = fixtures::readWholeFile(dir.file("big.png"));
  for (bool fromFile : {true, false}) {
    PngImage image;
    std::string error;
    const bool read = fromFile ? readPng(dir.file("big.png"), image, error, PngSize{200, 150})
                               : decodePng(bytes, image, error, PngSize{200, 150});
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "is 4096x4096, it must be 200x150") << (fromFile ? "file" : "bytes");
    EXPECT_EQ(image.width, 4096);
    EXPECT_TRUE(image.rgba.empty()) << "nothing is decoded";
  }
}

TEST(GameCommand, MistakesInAManifestNameTheFileAndTheField) {
  struct Case {
    const char* what;
    std::function<void(json&, const TempDir&)> spoil;
    const char* field;
    const char* says;
  } cases[] = {
      {"missing games", [](json& m, const TempDir&) { m.erase("games"); }, "games", "missing"},
      {"misspelt key", [](json& m, const TempDir&) { m["screens"][0]["clue"] = json::array(); },
       "screens[0].clue", "unknown key"},
      {"wrong format", [](json& m, const TempDir&) { m["format"] = "snaphit-overlay"; }, "format",
       "snaphit-game"},
      {"four-level game with four entries",
       [](json& m, const TempDir&) { m["fourLevels"] = true; m["games"] = json::array({m["games"][0], m["games"][0], m["games"][0], m["games"][0]}); },
       "games", "exactly 1"},
      {"picture of the wrong size",
       [](json&, const TempDir& d) { writeRgbPng(d.file("pic.png"), 320, 200, [](int, int) { return Rgb{1, 2, 3}; }); },
       "screens[0].picture", "320x200"},
      {"picture whose header claims 4096x4096 over a few bytes of data",
       [](json&, const TempDir& d) { writePngClaimingSize(d.file("pic.png"), 4096, 4096); },
       "screens[0].picture", "is 4096x4096, it must be 200x150"},
      {"picture that is not a PNG",
       [](json&, const TempDir& d) { std::ofstream(d.file("pic.png")) << "hello"; },
       "screens[0].picture", "not a PNG"},
      {"missing picture", [](json& m, const TempDir&) { m["screens"][0]["picture"] = "nothere.png"; },
       "screens[0].picture", "nothere.png: no such file in "},
      {"picture that is a folder", [](json& m, const TempDir&) { m["screens"][0]["picture"] = "."; },
       "screens[0].picture", "not a file"},
      {"unknown region name",
       [](json& m, const TempDir&) { m["screens"][0]["clues"][0]["regions"] = {"bal"}; },
       "screens[0].clues[0].regions[0]", "no region named \"bal\""},
      {"region a clue cannot ask",
       [](json& m, const TempDir&) {
         auto& regions = m["screens"][0]["regions"];
         for (int i = 2; i < 80; ++i) {
           char colour[16];
           std::snprintf(colour, sizeof colour, "#0000%02x", i);
           regions.push_back({{"name", std::string("r").append(std::to_string(i))}, {"colour", colour}});
         }
         m["screens"][0]["clues"][0]["regions"] = {"r75"};
       },
       "screens[0].clues[0].regions[0]", "0..71"},
      {"no point given and no region painted",
       [](json& m, const TempDir&) {
         m["screens"][0]["regions"].push_back({{"name", "kite"}, {"colour", "#ffff00"}});
         m["screens"][0]["clues"][0]["regions"] = {"kite"};
       },
       "screens[0].clues[0].points", "none of the clue's regions has a pixel"},
      {"too many clues",
       [](json& m, const TempDir&) {
         auto& clues = m["screens"][0]["clues"];
         while (clues.size() < 77) clues.push_back(clues[0]);
       },
       "screens[0].clues", "at most 76"},
      {"region map too busy to store",
       [](json& m, const TempDir& d) {
         // Regions above 64 need three bytes a cell; alternate two of them.
         auto& regions = m["screens"][0]["regions"];
         for (int i = 2; i < 70; ++i) {
           char colour[16];
           std::snprintf(colour, sizeof colour, "#0000%02x", i);
           regions.push_back({{"name", std::string("r").append(std::to_string(i))}, {"colour", colour}});
         }
         writeRgbPng(d.file("map.png"), 200, 150, [](int x, int y) -> Rgb {
           if (inBall(x, y)) return {255, 0, 0};
           if (inBox(x, y)) return {0, 255, 0};
           return {0, 0, uint8_t((x + y) % 2 ? 68 : 69)};
         });
       },
       "screens[0].regionMap", "more than the 32767"},
      {"line past the screen width",
       [](json& m, const TempDir&) { m["screens"][0]["clues"][0]["text"][0] = {std::string(41, 'x')}; },
       "screens[0].clues[0].text[0][0]", "at most 40"},
      {"title too long", [](json& m, const TempDir&) { m["games"][0]["title"] = "A title far too long"; },
       "games[0].title", "at most 18"},
      {"point outside the picture",
       [](json& m, const TempDir&) { m["screens"][0]["clues"][1]["points"][2] = {200, 10}; },
       "screens[0].clues[1].points[2][0]", "0..199"},
      {"colour badly written", [](json& m, const TempDir&) { m["screens"][0]["regions"][0]["colour"] = "red"; },
       "screens[0].regions[0].colour", "#rrggbb"},
      {"two regions one colour",
       [](json& m, const TempDir&) { m["screens"][0]["regions"][1]["colour"] = "#ff0000"; },
       "screens[0].regions[1].colour", "already"},
      {"no screens", [](json& m, const TempDir&) { m["screens"] = json::array(); }, "screens",
       "at least one"},
      {"character outside the PC set",
       [](json& m, const TempDir&) { m["info"][0] = "\u2603 snow"; }, "info[0]", "U+2603"},
      {"score record of the wrong size",
       [](json& m, const TempDir&) { m["scores"] = json::array({json::array({"short"})}); },
       "scores[0][0]", "exactly 25"},
      {"palette of the wrong length",
       [](json& m, const TempDir&) { m["screens"][0]["palette"] = json::array({1, 2, 3}); },
       "screens[0].palette", "exactly 240"},
      {"number where a list belongs", [](json& m, const TempDir&) { m["info"] = 3; }, "info",
       "must be a list"},
      // What would break play is refused too.
      {"a two-level manifest (the game would end after level 1)",
       [](json& m, const TempDir&) {
         for (auto& c : m["screens"][0]["clues"]) c["text"] = json::array({c["text"][0], c["text"][1]});
       },
       "screens[0].clues", "text for levels 0 to 1 only"},
      {"a level with one clue",
       [](json& m, const TempDir&) { m["screens"][0]["clues"][1]["text"][2] = json::array(); },
       "screens[0].clues", "level 2 asks 1 clue (clues[0])"},
      {"a clue line wider than the text box",
       [](json& m, const TempDir&) { m["screens"][0]["clues"][1]["text"][3] = {std::string(26, 'w')}; },
       "screens[0].clues[1].text[3][0]", "wider than the text box (25)"},
      {"a level's intro line wider than the text box",
       [](json& m, const TempDir&) { m["screens"][0]["levels"][0]["intro"] = {std::string(30, 'i')}; },
       "screens[0].levels[0].intro[0]", "wider than the text box"},
      {"a reference point off the clue's region",
       [](json& m, const TempDir&) { m["screens"][0]["clues"][1]["points"][1] = {5, 140}; },
       "screens[0].clues[1].points[1]", "is not on the clue's region \"box\""},
      {"a clue that names no region",
       [](json& m, const TempDir&) { m["screens"][0]["clues"][0]["regions"] = json::array(); },
       "screens[0].clues[0].regions", "names no region, so the player can never find it"},
      {"a clue whose region has no pixel, with points",
       [](json& m, const TempDir&) {
         m["screens"][0]["regions"].push_back({{"name", "kite"}, {"colour", "#ffff00"}});
         m["screens"][0]["clues"][1]["regions"] = {"kite"};
       },
       "screens[0].clues[1].regions", "(\"kite\") has a pixel"},
      {"a play screen without clues",
       [](json& m, const TempDir&) { m["screens"].push_back({{"picture", "pic.png"}}); }, "screens[1]",
       "keep asking the previous screen's clues"},
      {"a region colour with no region map",
       [](json& m, const TempDir&) {
         m["screens"][0].erase("regionMap");
         m["screens"][0]["regions"][1]["rect"] = {120, 30, 51, 51};
       },
       "screens[0].regions[0].colour", "no \"regionMap\""},
      {"a region with neither colour nor shape",
       [](json& m, const TempDir&) { m["screens"][0]["regions"][1].erase("colour"); }, "screens[0].regions[1]",
       "neither a \"colour\""},
      {"a rectangle of no width",
       [](json& m, const TempDir&) { m["screens"][0]["regions"][1]["rect"] = {10, 10, 0, 5}; },
       "screens[0].regions[1].rect", "more than 0"},
      {"an ellipse with three numbers",
       [](json& m, const TempDir&) { m["screens"][0]["regions"][1]["ellipse"] = {10, 10, 5}; },
       "screens[0].regions[1].ellipse", "[centre x, centre y, radius x, radius y]"},
      {"a polygon of two corners",
       [](json& m, const TempDir&) { m["screens"][0]["regions"][1]["polygon"] = {{1, 1}, {9, 9}}; },
       "screens[0].regions[1].polygon", "at least three corners"},
      {"two shapes given directly",
       [](json& m, const TempDir&) {
         m["screens"][0]["regions"][1]["rect"] = {1, 1, 5, 5};
         m["screens"][0]["regions"][1]["ellipse"] = {50, 50, 5, 5};
       },
       "screens[0].regions[1].ellipse", "combine several in \"shapes\""},
      {"a shapes entry with two shapes",
       [](json& m, const TempDir&) {
         m["screens"][0]["regions"][1]["shapes"] = {{{"rect", {1, 1, 5, 5}}, {"ellipse", {50, 50, 5, 5}}}};
       },
       "screens[0].regions[1].shapes[0]", "exactly one shape"},
      {"a shape coordinate far past any picture",
       [](json& m, const TempDir&) { m["screens"][0]["regions"][1]["rect"] = {1e9, 1, 5, 5}; },
       "screens[0].regions[1].rect[0]", "out of range"},
      {"a missing mask picture",
       [](json& m, const TempDir&) { m["screens"][0]["regions"][1]["mask"] = "nomask.png"; },
       "screens[0].regions[1].mask", "nomask.png: no such file"},
      {"a focus outside the picture",
       [](json& m, const TempDir&) { m["screens"][0]["fit"] = {{"focus", {250, 10}}}; },
       "screens[0].fit.focus", "outside the picture (200x150)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    json m = writeSmallGame(dir);
    c.spoil(m, dir);
    writeJson(dir.file("game.json"), m);
    ToolRun r = game(dir.file("game.json"), dir.file("out.snp"));
    EXPECT_NE(r.status, 0) << c.what;
    // The screen as the game counts it, then the field's path.
    const std::string field = c.field;
    const std::string screen =
        field.rfind("screens[", 0) == 0 ? "screen " + std::to_string(std::stoi(field.substr(8)) + 1) + ": " : "";
    EXPECT_NE(r.text.find(dir.file("game.json") + ": " + screen + field + ":"), std::string::npos)
        << c.what << ": " << r.text;
    EXPECT_NE(r.text.find(c.says), std::string::npos) << c.what << ": " << r.text;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.snp"))) << c.what << ": nothing is written";
  }
}

TEST(GameCommand, NotJsonAtAllIsReportedWithTheFileName) {
  TempDir dir;
  std::ofstream(dir.file("game.json")) << "{ \"format\": ";
  ToolRun r = game(dir.file("game.json"), dir.file("out.snp"));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.text.find(dir.file("game.json") + ": not valid JSON"), std::string::npos) << r.text;
}

TEST(GameCommand, RegionMapColoursNoRegionListsAreNoRegionAndAreReported) {
  TempDir dir;
  writeSmallGame(dir);
  // A soft edge round the ball: a colour close to, but not, the ball's.
  writeRgbPng(dir.file("map.png"), 200, 150, [](int x, int y) -> Rgb {
    if (inBall(x, y)) return {255, 0, 0};
    if (inBall(x - 1, y)) return {250, 10, 10};
    if (inBox(x, y)) return {0, 255, 0};
    return {0, 0, 0};
  });
  ToolRun r = game(dir.file("game.json"), dir.file("g.snp"));
  ASSERT_EQ(r.status, 0) << r.text;
  EXPECT_NE(r.text.find("warning: " + dir.file("game.json") + ": screen 1: screens[0].regionMap: "),
            std::string::npos)
      << r.text;
  EXPECT_NE(r.text.find("pixels have colours that no region lists (#fa0a0a "), std::string::npos)
      << "the stray colour is named: " << r.text;
  EXPECT_EQ(r.text.find("has no pixel"), std::string::npos) << r.text;
  ParsedGame g = parse(dir.read("g.snp"));
  EXPECT_EQ(g.source.screens[0].regionMap[40 * 200 + 61], 0) << "the soft edge is no region";
}

TEST(GameCommand, ATypoInARegionColourIsExplainedBeforeTheClueThatFailsOnIt) {
  TempDir dir;
  json m = writeSmallGame(dir);
  m["screens"][0]["regions"][0]["colour"] = "#fe0000";  // the map paints the ball #ff0000
  writeJson(dir.file("game.json"), m);
  ToolRun r = game(dir.file("game.json"), dir.file("g.snp"));
  EXPECT_EQ(r.status, 1);
  const size_t stray = r.text.find("warning: " + dir.file("game.json") +
                                   ": screen 1: screens[0].regionMap: 1257 pixels have colours that no "
                                   "region lists (#ff0000 1257)");
  const size_t unpainted = r.text.find("screens[0].regions[0]: region \"ball\" has no pixel");
  const size_t failed = r.text.find("error: " + dir.file("game.json") + ": screen 1: screens[0].clues[0].points");
  EXPECT_NE(stray, std::string::npos) << r.text;
  EXPECT_NE(unpainted, std::string::npos) << r.text;
  ASSERT_NE(failed, std::string::npos) << r.text;
  EXPECT_LT(stray, failed) << r.text;
  EXPECT_NE(r.text.find("paint the region in the map"), std::string::npos) << r.text;
}

TEST(GameCommand, AnOutputNameTheGameWouldNotFindIsAWarningAndTheFileIsStillWritten) {
  struct Case {
    const char* output;
    const char* says;  // nullptr: no warning
  } cases[] = {
      {"small.snp", nullptr},
      {"a-long-game-name.snp", "at most 12 characters"},
      {"small.dat", "end in .snp"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeSmallGame(dir);
    ToolRun r = game(dir.file("game.json"), dir.file(c.output));
    EXPECT_EQ(r.status, 0) << c.output << r.text;
    EXPECT_TRUE(std::filesystem::exists(dir.file(c.output))) << c.output;
    if (c.says) {
      EXPECT_NE(r.text.find(std::string("warning: ") + dir.file(c.output) + ": "), std::string::npos)
          << c.output << r.text;
      EXPECT_NE(r.text.find(c.says), std::string::npos) << c.output << r.text;
    } else {
      EXPECT_EQ(r.text, "") << c.output;
    }
  }
}

TEST(GameCommand, AClueThatIsNeverAskedIsOnlyAWarning) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* says;  // nullptr: no warning
  } cases[] = {
      {"regions and text", [](json&) {}, nullptr},
      {"a mask instead of regions",
       [](json& clue) { clue.erase("regions"); clue["masks"] = "800000000000000000"; }, nullptr},
      {"regions but no text", [](json& clue) { clue["text"] = json::array({json::array(), json::array()}); },
       "screen 1: screens[0].clues[2].text: the clue has no text on any level, so it is never asked"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    json m = writeSmallGame(dir);
    // A third clue, so that the two others still fill every level.
    m["screens"][0]["clues"].push_back(m["screens"][0]["clues"][0]);
    c.change(m["screens"][0]["clues"][2]);
    writeJson(dir.file("game.json"), m);
    ToolRun r = game(dir.file("game.json"), dir.file("g.snp"));
    EXPECT_EQ(r.status, 0) << c.what << r.text;
    if (c.says) {
      EXPECT_NE(r.text.find(std::string("warning: ") + dir.file("game.json") + ": " + c.says),
                std::string::npos)
          << c.what << "\n" << r.text;
    } else {
      EXPECT_EQ(r.text, "") << c.what;
    }
  }
}


#if SNAPHIT_MAKE_JPEG
// A photograph taken with the phone held upright or turned: the camera's
// orientation tag (EXIF) says how it is seen, and the fit sees it so.
TEST(PictureReading, AJpegIsTurnedAsItsOrientationTagSays) {
  TempDir dir;
  // Stored 300x200: red on the left third, blue on the rest.
  writeJpeg(dir.file("plain.jpg"), 300, 200, [](int x, int) -> Rgb { return x < 100 ? Rgb{230, 0, 0} : Rgb{0, 0, 230}; });
  std::vector<uint8_t> plain;
  std::string error;
  ASSERT_TRUE(readWholeFile(dir.file("plain.jpg"), plain, error)) << error;
  auto tagged = [&](uint8_t orientation, bool bigEndian) {
    std::vector<uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0};
    const std::vector<uint8_t> tiff = bigEndian
        ? std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0}
        : std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, orientation, 0, 0, 0, 0, 0, 0, 0};
    exif.insert(exif.end(), tiff.begin(), tiff.end());
    std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE1, 0, static_cast<uint8_t>(exif.size() + 2)};
    out.insert(out.end(), exif.begin(), exif.end());
    out.insert(out.end(), plain.begin() + 2, plain.end());
    return out;
  };
  struct Case {
    uint8_t orientation;
    bool bigEndian;
    int width, height;
    int redX, redY;  // a point of the red third as the photograph is seen
  } cases[] = {
      {1, false, 300, 200, 20, 100},  // upright
      {3, true, 300, 200, 280, 100},  // upside down
      {6, false, 200, 300, 100, 20},  // turned a quarter clockwise to be seen
      {8, true, 200, 300, 100, 280},  // a quarter the other way
      {2, false, 300, 200, 280, 100}, // mirrored
  };
  for (const Case& c : cases) {
    const std::string path = dir.file("o" + std::to_string(c.orientation) + ".jpg");
    const std::vector<uint8_t> bytes = tagged(c.orientation, c.bigEndian);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    AnyPicture picture;
    ASSERT_TRUE(readAnyPicture(path, picture, error)) << error;
    EXPECT_EQ(picture.fullWidth, c.width) << int{c.orientation};
    EXPECT_EQ(picture.fullHeight, c.height) << int{c.orientation};
    ASSERT_EQ(picture.image.width, c.width);
    const uint8_t* p = &picture.image.rgba[(static_cast<size_t>(c.redY) * c.width + c.redX) * 4];
    EXPECT_TRUE(p[0] > 150 && p[2] < 80) << "orientation " << int{c.orientation} << ": red where it is seen";
  }
}
#endif

// Real cameras' and phones' headers (a Debian package of an EXIF reader's
// samples: scripts/setup.sh installs it): the tag read where each maker put
// it, past their other segments, maker notes and thumbnails.
TEST(PictureReading, RealPhonesAndCamerasHeadersGiveTheirOrientation) {
  const std::string samples = "/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/samples/";
  if (!std::filesystem::is_directory(samples)) GTEST_SKIP() << "no " << samples;
  struct Case {
    const char* file;
    int orientation;
  } cases[] = {
      {"has-lens-info.jpg", 6},                                      // Apple iPhone 4S, JFIF then two APP1
      {"2011-05-07-13-02-49-sep-2011-05-07-13-02-49a.jpg", 1},       // HTC RAPH800
      {"2011-01-24-22-06-02-sep-2011-01-24-22-06-02a.jpg", 1},       // Nokia 6350
      {"2012-12-19-21-38-40-sep-temple_square1.jpg", 1},             // HTC ADR6400L: no tag at all
      {"2006-08-03-16-29-38-sep-2006-08-03-16-29-38a.jpg", 6},       // Canon PowerShot SD600, big maker note
      {"2011-10-28-18-25-43-sep-2011-10-28-18-25-43.jpg", 1},        // Nikon D80, JFIF then Exif and XMP
      {"f3-exif.jpg", 3}, {"f5-exif.jpg", 5}, {"f7-exif.jpg", 7}, {"f8-exif.jpg", 8},  // big-endian test pictures
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(readWholeFile(samples + c.file, bytes, error)) << error;
    EXPECT_EQ(jpegOrientation(bytes), c.orientation) << c.file;
  }
}

// What the commands say of a region no clue asks, a photograph given
// without a fit, and a game written.
TEST(GameCommand, ARegionNoClueAsksAndAPhotographNotFittedAreSaidPlainly) {
  TempDir dir;
  json m = writeSmallGame(dir);
  m["screens"][0]["regions"].push_back({{"name", "kite"}, {"rect", {10, 100, 20, 10}}});
  writeJson(dir.file("game.json"), m);
  ToolRun built = game(dir.file("game.json"), dir.file("g.snp"));
  EXPECT_EQ(built.status, 0) << built.text;
  EXPECT_NE(built.text.find("region \"kite\": no clue asks it, so the player is never sent to find it"), std::string::npos)
      << built.text;
  ToolRun checked = check(dir.file("g.snp"));
  EXPECT_NE(checked.text.find("screen 1: region 2 is in the region map, but no clue asks it"), std::string::npos)
      << checked.text;

  writeRgbPng(dir.file("big.png"), 640, 400, [](int, int) -> Rgb { return {10, 20, 30}; });
  m["screens"][0]["picture"] = "big.png";
  writeJson(dir.file("game.json"), m);
  ToolRun refused = game(dir.file("game.json"), dir.file("g.snp"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.text.find("is 640x400, it must be 200x150 (to crop and scale a photograph to it, give the screen "
                              "\"fit\": true, or run with --fit)"),
            std::string::npos)
      << refused.text;
}

// A manifest saved in another encoding than plain UTF-8 (as Windows'
// Notepad offers them): with a byte-order mark, UTF-8 and UTF-16 of either
// order give the same game; what cannot be read as text is refused with a
// plain message naming the file, not the JSON reader's.
TEST(GameCommand, AManifestWithAByteOrderMarkIsReadAndOtherEncodingsAreRefusedPlainly) {
  TempDir dir;
  json m = writeSmallGame(dir);
  m["info"] = {"Sm\u00e4ll g\u00e4me", "for the tests"};  // letters of two bytes in UTF-8
  const std::string text = m.dump();
  std::ofstream(dir.file("game.json"), std::ios::binary) << text;
  ToolRun plain = game(dir.file("game.json"), dir.file("plain.snp"));
  ASSERT_EQ(plain.status, 0) << plain.text;

  // The manifest's text (ASCII and two-byte letters only) in UTF-16.
  auto utf16 = [&](bool little) {
    std::string out = little ? "\xff\xfe" : "\xfe\xff";
    for (size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<uint8_t>(text[i]);
      const unsigned c = b < 0x80 ? b : (b & 0x1F) << 6 | (static_cast<uint8_t>(text[++i]) & 0x3F);
      const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
      out += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
  };
  const std::string little = utf16(true);
  struct Case {
    const char* what;
    std::string bytes;
    const char* refused;  // nullptr: builds the plain UTF-8 manifest's game
  };
  const Case cases[] = {
      {"UTF-8 with a byte-order mark", "\xef\xbb\xbf" + text, nullptr},
      {"UTF-16, low byte first", little, nullptr},
      {"UTF-16, high byte first", utf16(false), nullptr},
      {"UTF-16 without a mark", little.substr(2), "looks like UTF-16 without a byte-order mark: save it as UTF-8"},
      {"UTF-32", std::string("\xff\xfe\0\0{\0\0\0", 8), "is saved as UTF-32: save it as UTF-8"},
      {"UTF-16 that ends in half a character", little.substr(0, little.size() - 1),
       "is UTF-16 that ends in half a character: save it as UTF-8"},
      // {"<high surrogate>"}: the surrogate's pair is missing.
      {"UTF-16 with a lone surrogate", std::string("\xff\xfe{\0\"\0\x3d\xd8\"\0}\0", 12),
       "is UTF-16 with a broken character at byte 6: save it as UTF-8"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir.file("encoded.json"), std::ios::binary) << c.bytes;
    ToolRun run = game(dir.file("encoded.json"), dir.file("encoded.snp"));
    if (c.refused == nullptr) {
      ASSERT_EQ(run.status, 0) << c.what << ": " << run.text;
      EXPECT_EQ(dir.read("encoded.snp"), dir.read("plain.snp")) << c.what;
    } else {
      EXPECT_NE(run.status, 0) << c.what;
      EXPECT_NE(run.text.find("encoded.json: " + std::string(c.refused)), std::string::npos) << c.what << ": "
                                                                                          << run.text;
      EXPECT_EQ(run.text.find("JSON"), std::string::npos) << c.what << ": " << run.text;
    }
  }
}
