// `clues` and `preview`: what an author sees of a game's clues.
#include <gtest/gtest.h>

#include "authoring.h"
#include "make/canvas.h"
#include "make/clue_source.h"
#include "make/review_commands.h"
#include "game/play/game_screen.h"

using namespace authoring;
using fixtures::TempDir;

namespace {

ToolRun clues(const std::string& file) {
  std::ostringstream out;
  int status = runCluesCommand(file, out);
  return {status, out.str()};
}

ToolRun previewRun(PreviewOptions o) {
  std::ostringstream out;
  int status = runPreviewCommand(o, out);
  return {status, out.str()};
}

PngImage readBack(const std::string& path) {
  PngImage image;
  std::string error;
  EXPECT_TRUE(readPng(path, image, error)) << error;
  return image;
}

Rgb pixel(const PngImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// Where picture pixel (x, y) lands in a single screen's preview.
int shownX(int x) { return (x + kPictureArea.left) * preview::kScale; }
int shownY(int y) { return (y + kPictureArea.top) * preview::kScale; }

// The small game (a red ball, clue 0, and a green box, clue 1, with its
// points given) built into game.snp beside a good overlay.
struct SmallGame {
  TempDir dir;
  SmallGame() {
    writeSmallGame(dir);
    EXPECT_EQ(game(dir.file("game.json"), dir.file("game.snp")).status, 0);
    EXPECT_TRUE(writeWholeFile(dir.file("snaphit.ovl"), buildOverlayFile(goodOverlay())));
  }
};

}  // namespace

TEST(NamesInClues, TheFilterFindsAnotherObjectsNameAmongTheWords) {
  const std::vector<std::string> names = {"americanfootball", "rugby", "kiwi", "sun", "ice-cream"};
  struct Case {
    std::vector<std::string> lines;
    std::vector<int> accepted;
    std::vector<std::string> found;
  } cases[] = {
      {{"Rugby ball"}, {0}, {"rugby"}},
      {{"Rugby ball"}, {1}, {}},                           // its own region
      {{"An American", "football"}, {1}, {"americanfootball"}},  // across lines
      {{"Two kiwis"}, {0}, {"kiwi"}},                      // plural
      {{"A sunflower"}, {0}, {}},                          // inside a longer word
      {{"ICE CREAM, please"}, {0}, {"ice-cream"}},
      {{"The farmer's sun"}, {3}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(otherNamesInClue(c.lines, names, c.accepted), c.found) << c.lines.front();
}

TEST(CluesCommand, ListsEachLevelsCluesWithTheirRegionsAndFlagsAnotherObjectsName) {
  TempDir dir;
  json m = writeSmallGame(dir);
  m["screens"][0]["clues"][0]["text"][1] = {"Not the box"};
  writeJson(dir.file("game.json"), m);
  ToolRun run = clues(dir.file("game.json"));
  ASSERT_EQ(run.status, 0) << run.text;
  EXPECT_NE(run.text.find("  level 0\n    clue 0 \"Ball\" -> ball\n    clue 1 \"Box\" -> box\n"),
            std::string::npos)
      << run.text;
  EXPECT_NE(run.text.find("clue 0 \"Not the box\" -> ball   [names another object: box]"),
            std::string::npos)
      << run.text;
  EXPECT_NE(run.text.find("flagged: screen 1 level 1 clue 0: box\n"), std::string::npos) << run.text;

  // The built file keeps no names: the regions are numbered instead.
  ASSERT_EQ(game(dir.file("game.json"), dir.file("game.snp")).status, 0);
  run = clues(dir.file("game.snp"));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.text.find("clue 1 \"Box\" -> region-1"), std::string::npos) << run.text;
}

TEST(PreviewCommand, TintsWhatEachClueAcceptsAndMarksItsPoints) {
  SmallGame g;
  ToolRun run = previewRun({.file = g.dir.file("game.snp"), .output = g.dir.file("p.png")});
  ASSERT_EQ(run.status, 0) << run.text;
  const PngImage image = readBack(g.dir.file("p.png"));
  EXPECT_EQ(image.width, preview::kShownWidth + preview::kGap + preview::kListingWidth);
  EXPECT_EQ(image.height, preview::kShownHeight);

  // Inside the red ball (clue 0), away from its marked points: red mixed
  // with the first clue's colour; on its left edge the colour itself; the
  // sky outside keeps its colour.
  ClueSource source;
  std::ostringstream ignored;
  ASSERT_TRUE(loadClueSource(g.dir.file("game.snp"), source, ignored));
  const ScreenSource& screen = source.game.screens[0];
  int inside = 26;
  for (int p = 0; p < 3; ++p)
    if (screen.pointY[0][p] == 40 && std::abs(screen.pointX[0][p] - inside) < 2) inside = 54;
  const Rgb first = preview::clueColour(0);
  EXPECT_EQ(pixel(image, shownX(inside), shownY(40)),
            (Rgb{preview::tinted(255, first[0]), preview::tinted(0, first[1]), preview::tinted(0, first[2])}));
  EXPECT_EQ(pixel(image, shownX(20), shownY(40)), first);
  EXPECT_EQ(pixel(image, shownX(90), shownY(10)), pixel(image, shownX(91), shownY(11)));
  EXPECT_NE(pixel(image, shownX(90), shownY(10)), first);

  // The box's given points (130,40), (140,50), (150,60): white in a black ring.
  for (auto [x, y] : {std::pair{130, 40}, {140, 50}, {150, 60}}) {
    EXPECT_EQ(pixel(image, shownX(x), shownY(y)), (Rgb{255, 255, 255})) << x << "," << y;
    EXPECT_EQ(pixel(image, shownX(x) - 1, shownY(y)), (Rgb{0, 0, 0})) << x << "," << y;
  }
  // The game's own frame around the picture: the side panel from the overlay.
  EXPECT_NE(pixel(image, 250 * preview::kScale, 40 * preview::kScale), pixel(image, 1, 1));
}

TEST(PreviewCommand, ContactSheetsFoldersAndTheOverlay) {
  SmallGame g;
  ToolRun run = previewRun({.file = g.dir.file("game.json"), .output = g.dir.file("sheet.png"), .all = true,
                            .overlay = g.dir.file("snaphit.ovl")});
  ASSERT_EQ(run.status, 0) << run.text;
  PngImage sheet = readBack(g.dir.file("sheet.png"));
  EXPECT_EQ(sheet.width, preview::kSheetMargin + 4 * (200 + preview::kSheetMargin));
  EXPECT_EQ(sheet.height, preview::kSheetMargin + 150 + preview::kSheetLabel + preview::kSheetMargin);

  std::filesystem::create_directory(g.dir.file("each"));
  run = previewRun({.file = g.dir.file("game.snp"), .output = g.dir.file("each")});
  ASSERT_EQ(run.status, 0) << run.text;
  for (int level = 0; level < 4; ++level)
    EXPECT_TRUE(std::filesystem::exists(g.dir.file("each/screen-01-level-" + std::to_string(level) + ".png")));

  run = previewRun({.file = g.dir.file("snaphit.ovl"), .output = g.dir.file("ovl.png")});
  ASSERT_EQ(run.status, 0) << run.text;
  PngImage both = readBack(g.dir.file("ovl.png"));
  EXPECT_EQ(both.width, 2 * preview::kShownWidth + preview::kGap);
  EXPECT_EQ(both.height, preview::kShownHeight);
}

TEST(PreviewCommand, ProblemsNameTheFileAndWriteNothing) {
  SmallGame g;
  std::ofstream(g.dir.file("junk.snp")) << "not a game";
  struct Case {
    PreviewOptions options;
    std::string file, says;
  } cases[] = {
      {{.file = g.dir.file("missing.snp")}, "missing.snp", "missing.snp"},
      {{.file = g.dir.file("junk.snp")}, "junk.snp", "not a game file"},
      {{.file = g.dir.file("game.snp"), .screen = 2}, "game.snp", "there is no screen 2"},
      {{.file = g.dir.file("game.snp"), .level = 4}, "game.snp", "level 4 is not 0..3"},
      {{.file = g.dir.file("game.snp"), .overlay = g.dir.file("junk.snp")}, "junk.snp", "not an overlay"},
  };
  for (Case& c : cases) {
    c.options.output = g.dir.file("out.png");
    ToolRun run = previewRun(c.options);
    EXPECT_EQ(run.status, 1) << c.says;
    EXPECT_NE(run.text.find(c.file), std::string::npos) << run.text;
    EXPECT_NE(run.text.find(c.says), std::string::npos) << run.text;
    EXPECT_FALSE(std::filesystem::exists(g.dir.file("out.png"))) << c.says;
  }
}

TEST(PreviewCommand, DrawsEachCluesTextInTheTextBoxAsTheGameDoesAndMarksALineThatRunsPast) {
  auto alarmPixels = [](const PngImage& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = preview::kShownWidth; x < image.width; ++x) n += pixel(image, x, y) == kAlarm;
    return n;
  };
  auto textPixels = [](const PngImage& image) {
    // Entry 31 at rest, (60,45,30) in 6-bit levels.
    int n = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = preview::kShownWidth; x < image.width; ++x) n += pixel(image, x, y) == (Rgb{243, 182, 121});
    return n;
  };
  TempDir dir;
  ASSERT_TRUE(writeWholeFile(dir.file("snaphit.ovl"), buildOverlayFile(goodOverlay())));
  GameSource fits = fixtures::tinyGame(1);
  fits.screens[0].clueText[0][0] = {std::string(25, 'w'), "", ""};  // as wide as the box
  ASSERT_TRUE(writeWholeFile(dir.file("fits.snp"), buildGameFile(fits)));
  ToolRun run = previewRun({.file = dir.file("fits.snp"), .output = dir.file("fits.png")});
  ASSERT_EQ(run.status, 0) << run.text;
  const PngImage shown = readBack(dir.file("fits.png"));
  EXPECT_EQ(alarmPixels(shown), 0);
  EXPECT_GT(textPixels(shown), 200) << "the clue texts are drawn in the clue colour";

  GameSource wide = fits;  // made elsewhere: `game` would refuse it
  wide.screens[0].clueText[0][0] = {std::string(27, 'w'), "", ""};
  ASSERT_TRUE(writeWholeFile(dir.file("wide.snp"), buildGameFile(wide)));
  run = previewRun({.file = dir.file("wide.snp"), .output = dir.file("wide.png")});
  ASSERT_EQ(run.status, 0) << run.text;
  EXPECT_GT(alarmPixels(readBack(dir.file("wide.png"))), 200) << "the overrunning box is framed in red";
}
