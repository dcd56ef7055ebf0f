// Drawing the home screen from scratch.
#include <gtest/gtest.h>

#include "game/data/data.h"
#include "game/data/writer.h"
#include "game/shell/home_screen.h"

namespace {

// The backdrop's palette starts at entry 16, so this entry is found at index 47 - 16 = 31 there.
constexpr int kLampEntry = 47;

struct Drawn : Rig {
  // A lampColour of -1 leaves the entry unset in the overlay; another value is a packed colour,
  // red + 256 x green + 65536 x blue. The overlay has to be on disk before the draw, which is the
  // constructor's last step, so a test only looks at the result.
  Drawn(int games, int16_t selected, int16_t top, int32_t lampColour = -1) : Rig(kAtHome) {
    OverlaySource overlay = fixtures::tinyOverlay();
    overlay.backdropPalette[kLampEntry - 16] = lampColour;
    // The lamp colour somewhere on the backdrop.
    for (int x = 0; x < 10; ++x) overlay.backdrop[190 * 320 + x] = kLampEntry;
    dir->write("snaphit.ovl", buildOverlayFile(overlay));
    start("");
    setCatalogue(games);
    gs.selectedGame = selected;
    gs.listTop = top;
    gs.soundOn = -1;
    gs.camOn = 0;
    gs.palette.fill(-1);
    call([] { drawSelectionScreen(); });
  }
  // The list rows drawn, as (row, column, colour, text).
  std::vector<TracedText> rows() const {
    std::vector<TracedText> out;
    // Row n of the list is drawn at 75 + 9 x n, so 75 and 129 are the first and the seventh row,
    // and texts elsewhere on the screen are left out.
    for (const auto& t : trace.texts)
      if (t.row >= 75 && t.row <= 129) out.push_back(t);
    return out;
  }
};

TEST(SelectionScreenDrawing, TheListShowsUpToSevenRowsFromItsTop) {
  struct Case {
    const char* story;
    int games;
    int16_t selected, top;
    std::vector<int> entries;
  };
  // The list ends at seven rows or at the last game, whichever comes first: from entry 4 of 10 it
  // shows 4 to 10, from entry 10 only that one.
  const Case cases[] = {
      {"three games show rows 0..2", 3, 2, 1, {1, 2, 3}},
      {"ten games from entry 4 show 4..10", 10, 6, 4, {4, 5, 6, 7, 8, 9, 10}},
      {"a list that starts at the last game shows one row", 10, 10, 10, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Drawn run(c.games, c.selected, c.top);
    const auto rows = run.rows();
    // Stops the case on a wrong count, since the loop below indexes entries by the row number.
    ASSERT_EQ(rows.size(), c.entries.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const int e = c.entries[i];
      EXPECT_EQ(rows[i].row, 75 + 9 * static_cast<int>(i));
      const std::string title = padded(gameTitle(e), 18);
      // The highlighted row starts one column further left to make room for its "*", so the titles
      // of all rows still line up at column 12.
      if (e == c.selected) {
        EXPECT_EQ(rows[i].column, 11);
        EXPECT_EQ(rows[i].colour, 5);
        EXPECT_EQ(rows[i].text, "*" + title);
      } else {
        EXPECT_EQ(rows[i].column, 12);
        EXPECT_EQ(rows[i].colour, 3);
        EXPECT_EQ(rows[i].text, title);
      }
    }
  }
}

TEST(SelectionScreenDrawing, TheBackdropLightsColoursAndPointerAreSet) {
  Drawn run(3, 1, 1);
  EXPECT_EQ(Rig::pixel(5, 5), fixtures::kFirstBoxColour) << "the backdrop's band";
  EXPECT_EQ(Rig::pixel(5, 100), fixtures::kBackgroundColour);
  // Each light is 3 columns by 8 rows, 24 pixels, so the count proves that the whole light has the
  // colour: 2 for on, 1 for off.
  EXPECT_EQ(countColour(94, 149, 96, 156, 2), 24) << "sound on";
  EXPECT_EQ(countColour(187, 149, 189, 156, 1), 24) << "CAM off";
  EXPECT_EQ(paletteEntry(1), (std::array<int, 3>{47, 47, 29}));
  EXPECT_EQ(paletteEntry(3), (std::array<int, 3>{5, 30, 7}));
  EXPECT_EQ(paletteEntry(8), (std::array<int, 3>{3, 6, 3}));
  EXPECT_EQ(paletteEntry(31), (std::array<int, 3>{60, 45, 30}));
  EXPECT_EQ(paletteEntry(17), (std::array<int, 3>{63, 0, 0})) << "the backdrop's own colour";
  const auto p = machine::pointer();
  EXPECT_EQ(p.x, 432);
  EXPECT_EQ(p.y, 178);
  EXPECT_EQ(p.xMin, 10);
  EXPECT_EQ(p.xMax, 610);
  EXPECT_EQ(p.yMin, 4);
  EXPECT_EQ(p.yMax, 182);
}

TEST(SelectionScreenDrawing, ItsOwnColoursStayBlackUntilTheListIsDrawn) {
  Drawn run(3, 1, 1);
  const auto& set = run.trace.palettes;
  const auto& textsBefore = run.trace.textsBeforePalette;
  // Entry 31 is missing here but present in the second list: it is set once, with the final
  // colours, and not blacked out first.
  const std::vector<TracedPalette> hidden{{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0},
                                               {4, 0, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 0},
                                               {7, 0, 0, 0}, {8, 0, 0, 0}, {15, 0, 0, 0}};
  const std::vector<TracedPalette> shown{
      {1, 47, 47, 29}, {2, 1, 45, 1}, {3, 5, 30, 7}, {4, 45, 45, 45},  {5, 16, 16, 16},
      {6, 3, 6, 3},    {7, 3, 6, 3},  {8, 3, 6, 3},  {15, 60, 45, 30}, {31, 60, 45, 30}};
  // Nine blackouts and ten final colours make 19 settings, compared in order. A colour set twice
  // or in another place fails the test.
  ASSERT_EQ(set.size(), hidden.size() + shown.size());
  for (size_t i = 0; i < hidden.size(); ++i) {
    EXPECT_EQ(set[i], hidden[i]) << i;
    EXPECT_EQ(textsBefore[i], 0u) << "blacked out before anything is drawn";
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(set[hidden.size() + i], shown[i]) << i;
    EXPECT_EQ(textsBefore[hidden.size() + i], 3u) << "set once the three rows are drawn";
  }
}

TEST(SelectionScreenDrawing, TheLampsGetGreenOnlyWhenTheBackdropLeavesThemUnset) {
  Drawn unset(3, 1, 1, -1);
  EXPECT_EQ(paletteEntry(kLampEntry), (std::array<int, 3>{0, 37, 0}));
  // Packed form of 0, 37, 0. It has to be checked before the second Drawn below, which draws into
  // the same gs.
  EXPECT_EQ(gs.palette[kLampEntry], 37 * 256);
  Drawn own(3, 1, 1, 10 + 20 * 256 + 30 * 65536);
  EXPECT_EQ(paletteEntry(kLampEntry), (std::array<int, 3>{10, 20, 30}));
}

TEST(SelectionScreenDrawing, AMissingOverlayDrawsWithoutCrashing) {
  Rig run(kAtHome);
  run.start("");
  setCatalogue(2);
  gs.palette.fill(-1);
  EXPECT_TRUE(run.call([] { drawSelectionScreen(); }));
  // The screen's own colours do not come from the overlay, so entry 1 is set even without the
  // file.
  EXPECT_EQ(paletteEntry(1), (std::array<int, 3>{47, 47, 29}));
}

}  // namespace
