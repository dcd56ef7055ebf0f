// The game screen frame: drawn unseen, then shown at once by its palette.
#include <gtest/gtest.h>

#include "game/data/data.h"
#include "game/data/writer.h"
#include "box_screen.h"
#include "support/fixtures.h"

namespace {

// Red, green and blue of the frame's palette entries while the frame is being drawn.
constexpr std::array<uint8_t, 3> kHidden = {3, 6, 3};

// A rig with the overlay file in a folder of its own. The body runs after m is built, so the
// settings land in the state of a started machine. dir is declared first and therefore outlives m.
struct FrameRig {
  fixtures::TempDir dir;
  Rig m{kPlaying};
  explicit FrameRig(int16_t soundOn = -1, int16_t camOn = 0) {
    dir.write("snaphit.ovl", buildOverlayFile(playableOverlay()));
    gs.dataDir = dir.path() + "/";
    gs.soundOn = soundOn;
    gs.camOn = camOn;
  }
};

struct PixelCase {
  const char* what;
  int x, y, colour;
};

// The panel picture is 100 by 150 pixels with its top left at (214, 5), so playableOverlay's marks
// 7, 4 and 5 land at (214, 5), (312, 154) and (313, 154). The last is expected as 1, because the
// frame sets that corner to background. The prompt box is also 1 throughout: its buttons and pins
// are only in promptBoxSave by then.
constexpr PixelCase kFramePixels[] = {
    {"outer line", 0, 0, 6},
    {"outer line right", 319, 100, 6},
    {"border 1", 1, 0, 7},
    {"border 2", 2, 1, 8},
    {"border 3", 3, 2, 15},
    {"border 4", 4, 3, 8},
    {"border 5", 5, 4, 7},
    {"border 5 bottom", 100, 195, 7},
    {"picture well", 100, 100, 1},
    {"picture well corner", 7, 5, 1},
    {"upright divider 207", 207, 100, 6},
    {"upright divider 208", 208, 100, 7},
    {"upright divider 209", 209, 100, 8},
    {"upright divider ridge", 210, 100, 15},
    {"upright ridge over the border", 210, 3, 15},
    {"upright divider 211", 211, 100, 8},
    {"upright divider 212", 212, 100, 7},
    {"upright divider 213", 213, 100, 6},
    {"divider under the picture 155", 100, 155, 7},
    {"divider under the picture 156", 100, 156, 8},
    {"divider under the picture ridge", 100, 157, 15},
    {"ridge over the left border", 4, 157, 15},
    {"ridge across the upright", 209, 157, 15},
    {"divider under the picture 158", 100, 158, 8},
    {"divider under the picture 159", 100, 159, 7},
    {"divider under the panel ridge", 316, 157, 15},
    {"divider under the panel 159", 313, 159, 7},
    {"panel picture top-left", 214, 5, 7},
    {"panel picture", 264, 80, 3},
    {"panel picture bottom row", 312, 154, 4},
    {"panel corner set to background", 313, 154, 1},
    {"time track free", 303, 148, 1},
    {"time track end band", 303, 149, 2},
    {"time track end band right", 312, 149, 2},
    {"speed needle at rest", 229, 44, 1},
    {"speed needle pivot", 251, 44, 1},
    {"skill needle at rest", 240, 104, 1},
    {"prompt box covered", 220, 165, 1},
    {"prompt box covered corner", 312, 194, 1},
    {"text box", 100, 180, 1},
};

TEST(GameFrame, EveryPartOfTheFrameIsInItsPlace) {
  FrameRig rig;
  drawGameScreen();
  for (const PixelCase& c : kFramePixels)
    EXPECT_EQ(rig.m.pixel(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
  EXPECT_EQ(gs.speedNeedleX, 229);
  EXPECT_EQ(gs.speedNeedleY, 44);
  EXPECT_EQ(gs.skillNeedleX, 229);
  EXPECT_EQ(gs.skillNeedleY, 104);
  // The trace keeps texts in drawing order, so the button labels are in it although the box that
  // held them is covered at the end.
  EXPECT_EQ(rig.m.trace.texts,
            (std::vector<TracedText>{{73, 9, 8, "Please Wait"},
                                     {82, 12, 8, "....."},
                                     {138, 30, 8, "00000"},
                                     {164, 29, 6, "Sound"},
                                     {164, 36, 6, "CAM"},
                                     {175, 29, 6, "Close Game"}}));
}

// The two switches and the colour expected for each lamp: 8 for a switch at 0, 3 otherwise. The
// value 1 must light a lamp just as -1 does.
struct ButtonCase {
  int16_t soundOn, camOn;
  int soundLamp, camLamp;
};

TEST(GameFrame, TheSavedPromptBoxHoldsTheButtonsWithTheirLampsAndTheThreePins) {
  for (const ButtonCase c : {ButtonCase{0, -1, 8, 3}, ButtonCase{-1, 0, 3, 8}, ButtonCase{1, 1, 3, 3}}) {
    SCOPED_TRACE(testing::Message() << "sound " << c.soundOn << " cam " << c.camOn);
    FrameRig rig(c.soundOn, c.camOn);
    drawGameScreen();
    // The block's first word is the width in bits, 99 pixels x 8 = 792, and the second the number
    // of rows, 160 to 194, which makes 35.
    EXPECT_EQ(gs.promptBoxSave[1], 99 * 8);
    EXPECT_EQ(gs.promptBoxSave[2], 35);
    EXPECT_EQ(savedPromptPixel(220, 165), c.soundLamp);
    EXPECT_EQ(savedPromptPixel(277, 165), c.camLamp);
    EXPECT_EQ(savedPromptPixel(219, 161), 7);   // Sound outline
    EXPECT_EQ(savedPromptPixel(240, 169), 8);   // Sound face
    EXPECT_EQ(savedPromptPixel(306, 170), 8);   // CAM face to the right edge
    EXPECT_EQ(savedPromptPixel(219, 172), 7);   // Close Game outline
    EXPECT_EQ(savedPromptPixel(305, 180), 8);
    // Three pins, 9 pixels apart. Five pixels right of each stem lies the gap before the next pin.
    for (int x : {221, 230, 239}) {
      EXPECT_EQ(savedPromptPixel(x, 188), 15) << "pin at " << x;  // the pin's stem
      EXPECT_EQ(savedPromptPixel(x + 5, 188), 1);
    }
    EXPECT_EQ(savedPromptPixel(248, 188), 1);  // no fourth pin
  }
}

TEST(GameFrame, NothingIsVisibleUntilTheLastPaletteStep) {
  FrameRig rig;
  // Looked at when the first frame colour comes in: every pixel drawn so far
  // uses one of the hidden entries, and all of them but this first one are
  // still the same dark green.
  bool looked = false;
  int otherPixels = 0, shownEntries = 0;
  rig.m.trace.onPalette = [&](const TracedPalette& p) {
    if (looked || !(p == TracedPalette{1, 9, 15, 9})) return;
    looked = true;
    // Walks the whole screen. Entry 0 counts as a stray pixel too, so a spot that the frame leaves
    // unpainted fails the test.
    for (uint8_t pixel : machine::screenPixels())
      otherPixels += !((pixel >= 1 && pixel <= 8) || pixel == 15);
    // Entry 1 is left out because it has just received its final colour when this hook runs.
    for (int entry : {2, 3, 4, 5, 6, 7, 8, 15})
      shownEntries += machine::paletteLevels()[entry] != kHidden;
  };
  drawGameScreen();
  ASSERT_TRUE(looked);
  EXPECT_EQ(otherPixels, 0);
  EXPECT_EQ(shownEntries, 0);

  const auto& palettes = rig.m.trace.palettes;
  // Nine entries are hidden, the same nine get their colours, and entry 31 comes last: 9 + 9 + 1.
  ASSERT_EQ(palettes.size(), 19u);
  for (int i = 0; i < 9; ++i) {
    // Entries 1 to 8 and then 15: i = 7 is entry 8, and i = 8 jumps to 15.
    EXPECT_EQ(palettes[i].index, i < 8 ? i + 1 : 15);
    EXPECT_EQ((std::array<uint8_t, 3>{uint8_t(palettes[i].red), uint8_t(palettes[i].green),
                                      uint8_t(palettes[i].blue)}),
              kHidden);
  }
  // The order matters as well as the colours, since the test above takes entry 1 as the first to
  // appear. Entry 31, the clue text's colour, ends up the same as 15; it needs no hiding because
  // the frame has no pixel in it.
  EXPECT_EQ(std::vector<TracedPalette>(palettes.begin() + 9, palettes.end()),
            (std::vector<TracedPalette>{{1, 9, 15, 9},
                                        {2, 6, 12, 6},
                                        {3, 18, 28, 14},
                                        {4, 30, 30, 10},
                                        {5, 10, 30, 30},
                                        {6, 24, 18, 12},
                                        {7, 36, 27, 18},
                                        {8, 48, 36, 24},
                                        {15, 60, 45, 30},
                                        {31, 60, 45, 30}}));
}

// Pointer x counts two units to a pixel: the 398 units from 12 to 410 span the 199 steps across
// the 200-pixel picture. Pointer y counts single rows, 5 to 154. The last traced warp has to agree
// with the position the pointer reports.
TEST(GameFrame, ThePointerIsConfinedToThePictureWithTheLens) {
  FrameRig rig;
  drawGameScreen();
  const auto p = machine::pointer();
  EXPECT_EQ(p.xMin, 12);
  EXPECT_EQ(p.xMax, 410);
  EXPECT_EQ(p.yMin, 5);
  EXPECT_EQ(p.yMax, 154);
  EXPECT_EQ(p.x, 214);
  EXPECT_EQ(p.y, 78);
  EXPECT_EQ(rig.m.trace.warps.back(), (std::pair<int, int>{214, 78}));
}

// Uses a plain rig, as FrameRig would write the overlay file. The lines and the time track are
// drawn by code and must not depend on it.
TEST(GameFrame, WithoutTheOverlayFileTheFrameIsStillDrawn) {
  Rig m(kPlaying);
  gs.dataDir = "/nonexistent-snaphit-dir/";
  drawGameScreen();
  EXPECT_EQ(m.pixel(210, 100), 15);
  EXPECT_EQ(m.pixel(303, 149), 2);
  // The panel block still gets its size, 100 pixels x 8 bits by 150 rows, even with no file to
  // fill it.
  EXPECT_EQ(gs.imageBuffer[1], 800);
  EXPECT_EQ(gs.imageBuffer[2], 150);
}

}  // namespace
