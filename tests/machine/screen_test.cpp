#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/machine_test.h"

namespace {

using ScreenTest = MachineTest;

// Pixels of colour c inside / outside the inclusive rectangle.
struct Census {
  int inside = 0, outside = 0;
};
Census census(int colour, int x1, int y1, int x2, int y2) {
  Census c;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (machine::screenPixels()[y * 320 + x] == colour)
        (x >= x1 && x <= x2 && y >= y1 && y <= y2 ? c.inside : c.outside)++;
  return c;
}

TEST_F(ScreenTest, AFilledPanelCoversExactlyItsRectangleBorderIncluded) {
  fillBox(13, 4, 304, 195, 1);
  const Census c = census(1, 13, 4, 304, 195);
  EXPECT_EQ(c.inside, 292 * 192);
  EXPECT_EQ(c.outside, 0);
}

TEST_F(ScreenTest, AnOutlineChangesOnlyTheOnePixelBorder) {
  drawBox(13, 4, 304, 195, 1);
  EXPECT_EQ(countColour(1), 2 * 292 + 2 * 190);
  EXPECT_EQ(census(1, 14, 5, 303, 194).inside, 0);
  for (int x : {13, 304}) EXPECT_EQ(px(x, 100), 1);
  for (int y : {4, 195}) EXPECT_EQ(px(100, y), 1);
}

TEST_F(ScreenTest, CornersGivenInEitherOrderDrawTheSameShape) {
  using Draw = void (*)(int16_t, int16_t, int16_t, int16_t, int16_t);
  for (Draw draw : {Draw(drawBox), Draw(fillBox), Draw(drawLine)}) {
    machine::resetMachine();
    draw(40, 30, 10, 20, 7);
    const auto reversed = machine::screenPixels();
    machine::resetMachine();
    draw(10, 20, 40, 30, 7);
    EXPECT_EQ(machine::screenPixels(), reversed);
  }
}

TEST_F(ScreenTest, LinesIncludeBothEndsAndStepOnePixelAtATime) {
  struct Case {
    int x1, y1, x2, y2, pixels;
  };
  const Case cases[] = {
      {5, 5, 5, 5, 1},      // a point
      {0, 0, 319, 0, 320},  // the top row
      {3, 9, 3, 0, 10},     // upwards
      {0, 0, 9, 9, 10},     // diagonal
      {0, 0, 9, 3, 10},     // shallow: one pixel a column
      {0, 0, 3, 9, 10},     // steep: one pixel a row
  };
  for (const Case& c : cases) {
    machine::resetMachine();
    drawLine(c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(countColour(9), c.pixels) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(px(c.x1, c.y1), 9);
    EXPECT_EQ(px(c.x2, c.y2), 9);
  }
}

TEST_F(ScreenTest, DrawingPastTheEdgesIsClippedNotWrapped) {
  fillBox(-10, -10, 5, 5, 2);
  EXPECT_EQ(census(2, 0, 0, 5, 5).inside, 36);
  drawLine(-100, 199, 400, 199, 3);  // the bottom row only
  EXPECT_EQ(census(3, 0, 199, 319, 199).inside, 320);
  EXPECT_EQ(census(3, 0, 199, 319, 199).outside, 0);
  setPixel(320, 0, 4);
  setPixel(-1, 0, 4);
  setPixel(0, 200, 4);
  EXPECT_EQ(countColour(4), 0);
  fillBox(-32768, -32768, 32767, 32767, 5);
  EXPECT_EQ(countColour(5), 320 * 200);
}

TEST_F(ScreenTest, ColoursCountByTheirLowByte) {
  setPixel(1, 1, 0x10F);
  EXPECT_EQ(px(1, 1), 15);
}

TEST_F(ScreenTest, ReadPixelIsMinusOneOffTheScreen) {
  setPixel(319, 199, 77);
  EXPECT_EQ(readPixel(319, 199), 77);
  EXPECT_EQ(readPixel(0, 0), 0);
  for (auto [x, y] : {std::pair{320, 0}, {-1, 0}, {0, 200}, {0, -1}, {-32768, 32767}})
    EXPECT_EQ(readPixel(x, y), -1) << x << "," << y;
}

TEST_F(ScreenTest, SmallCirclesAreRingsAroundAnUntouchedCentre) {
  for (float radius : {2.0f, 3.0f}) {
    machine::resetMachine();
    drawCircle(100, 100, radius, 15);
    const int r = static_cast<int>(radius);
    EXPECT_EQ(px(100, 100), 0);
    for (auto [dx, dy] : {std::pair{r, 0}, {-r, 0}, {0, r}, {0, -r}}) EXPECT_EQ(px(100 + dx, 100 + dy), 15);
    EXPECT_EQ(census(15, 100 - r, 100 - r, 100 + r, 100 + r).outside, 0);
    // The same seen from every side.
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x) {
        EXPECT_EQ(px(100 + x, 100 + y), px(100 - x, 100 + y));
        EXPECT_EQ(px(100 + x, 100 + y), px(100 + y, 100 + x));
      }
  }
  machine::resetMachine();
  drawCircle(0, 0, 3.0f, 15);  // a quarter of it is on the screen
  EXPECT_EQ(px(3, 0), 15);
  EXPECT_EQ(px(0, 3), 15);
}

// --- blocks ---------------------------------------------------------------------

TEST_F(ScreenTest, ASavedBlockStartsWithWidthInBitsAndHeight) {
  std::vector<uint8_t> block(4 + 292 * 192);
  saveBlock(13, 4, 304, 195, block);
  EXPECT_EQ(block[0] | block[1] << 8, 2336);
  EXPECT_EQ(block[2] | block[3] << 8, 192);
}

TEST_F(ScreenTest, PuttingASavedBlockBackRestoresTheScreenExactly) {
  for (int i = 0; i < 50; ++i) drawLine(i * 7, 0, 319 - i * 3, 199, i);
  const auto before = machine::screenPixels();
  std::vector<uint8_t> block(4 + 99 * 35);
  saveBlock(312, 194, 214, 160, block);  // corners backwards
  fillBox(214, 160, 312, 194, 12);
  drawText(170, 28, "Sure?", 15);
  putBlock(214, 160, block);
  EXPECT_EQ(machine::screenPixels(), before);
}

TEST_F(ScreenTest, BlockPixelsGoRowByRowLeftToRight) {
  setPixel(10, 10, 1);
  setPixel(11, 10, 2);
  setPixel(10, 11, 3);
  std::vector<uint8_t> block(4 + 4);
  saveBlock(10, 10, 11, 11, block);
  EXPECT_EQ(block, (std::vector<uint8_t>{16, 0, 2, 0, 1, 2, 3, 0}));
}

TEST_F(ScreenTest, BlocksNeverReachPastTheCallersBuffer) {
  fillBox(0, 0, 319, 199, 6);
  // The span is the first 10 bytes of a larger buffer: bytes beyond it stay.
  std::vector<uint8_t> buffer(64, 0xEE);
  saveBlock(0, 0, 9, 9, std::span(buffer).first(10));
  EXPECT_EQ(buffer[9], 6);
  EXPECT_EQ(buffer[10], 0xEE);
  saveBlock(0, 0, 9, 9, std::span(buffer).first(3));  // not even a header
  EXPECT_EQ(buffer[0], 80);

  // A block whose header claims more than its bytes: drawn as far as they go.
  machine::resetMachine();
  const std::vector<uint8_t> shortBlock = {5 * 8, 0, 100, 0, 9, 9, 9, 9, 9, 9, 9};
  putBlock(0, 0, shortBlock);
  EXPECT_EQ(countColour(9), 7);
  EXPECT_EQ(px(4, 0), 9);
  EXPECT_EQ(px(1, 1), 9);
  EXPECT_EQ(px(2, 1), 0);
  putBlock(0, 0, std::span(shortBlock).first(3));  // nothing to read
}

TEST_F(ScreenTest, PutBlockIsAPlainCopyClippedAtTheEdges) {
  fillBox(0, 0, 319, 199, 7);
  // 3x2 block including colour 0: no transparency.
  const std::vector<uint8_t> block = {24, 0, 2, 0, 0, 1, 2, 3, 4, 5};
  putBlock(318, 198, block);
  EXPECT_EQ(px(318, 198), 0);
  EXPECT_EQ(px(319, 198), 1);
  EXPECT_EQ(px(318, 199), 3);
  EXPECT_EQ(px(319, 199), 4);
  putBlock(-1, -1, block);
  EXPECT_EQ(px(0, 0), 4);
  EXPECT_EQ(px(1, 0), 5);
  EXPECT_EQ(px(2, 0), 7);
}

// --- palette --------------------------------------------------------------------

TEST_F(ScreenTest, GraphicsModeStartsWithTheStandardVgaPalette) {
  struct Entry {
    int index, r, g, b;
  };
  const Entry entries[] = {
      {0, 0, 0, 0},     {1, 0, 0, 42},   {4, 42, 0, 0},     {5, 42, 0, 42},   {6, 42, 21, 0},
      {14, 63, 63, 21}, {15, 63, 63, 63}, {16, 0, 0, 0},    {24, 28, 28, 28}, {31, 63, 63, 63},
      {32, 0, 0, 63},   {40, 63, 0, 0},   {44, 63, 63, 0},  {48, 0, 63, 0},   {52, 0, 63, 63},
      {56, 31, 31, 63}, {104, 0, 0, 28},  {176, 0, 0, 16},  {247, 11, 12, 16}, {248, 0, 0, 0},
      {255, 0, 0, 0},
  };
  setPaletteEntry(15, 1, 2, 3);
  enterGraphicsMode();
  for (const Entry& e : entries) {
    const auto& c = machine::paletteLevels()[e.index];
    EXPECT_EQ((std::array<int, 3>{c[0], c[1], c[2]}), (std::array<int, 3>{e.r, e.g, e.b})) << e.index;
  }
  EXPECT_EQ(countColour(0), 320 * 200);
}

TEST_F(ScreenTest, AMinusOneInThePaletteTableKeepsThatEntry) {
  setPaletteEntry(7, 1, 2, 3);
  std::array<int32_t, 256> table;
  table.fill(0x030201 * 5);  // red 5, green 10, blue 15
  table[7] = -1;
  setPalette(table);
  const auto& p = machine::paletteLevels();
  EXPECT_EQ(p[7], (std::array<uint8_t, 3>{1, 2, 3}));
  for (int i : {0, 6, 8, 255}) EXPECT_EQ(p[i], (std::array<uint8_t, 3>{5, 10, 15})) << i;
  EXPECT_EQ(rig.trace.events.back(), "palette-table");
}

TEST_F(ScreenTest, APaletteTableWithABadLevelChangesNothing) {
  for (int32_t bad : {64, 64 << 8, 64 << 16, 1 << 24, -2}) {
    std::array<int32_t, 256> table;
    table.fill(0x3F3F3F);
    table[200] = bad;
    const auto before = machine::paletteLevels();
    setPalette(table);
    EXPECT_EQ(machine::paletteLevels(), before) << bad;
  }
}

TEST_F(ScreenTest, ChangingAnEntryRecoloursItsPixelsWithoutRedrawing) {
  fillBox(0, 0, 9, 9, 14);
  const auto pixels = machine::screenPixels();
  const uint64_t seen = machine::changeCount();
  setPaletteEntry(14, 63, 0, 0);
  EXPECT_EQ(machine::screenPixels(), pixels);
  EXPECT_GT(machine::changeCount(), seen);
  std::array<uint8_t, 320 * 200 * 3> rgb;
  machine::composeView(rgb, false);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 0);
  EXPECT_EQ(rig.trace.events.back(), "palette 14 63 0 0");
}

// --- text -----------------------------------------------------------------------

TEST_F(ScreenTest, TwoCharactersTouchOnlyTheirTwoCells) {
  drawText(9, 16, "AB", 3);
  const Census c = census(3, 120, 8, 135, 15);
  EXPECT_GT(c.inside, 0);
  EXPECT_EQ(c.outside, 0);
  EXPECT_EQ(countColour(0) + c.inside, 320 * 200);
  EXPECT_EQ(rig.trace.events.back(), "text 9 16 3 AB");
}

TEST_F(ScreenTest, GlyphsAreTheStandardPcCharacterSet) {
  // Glyphs of the 8x8 ROM font, among them the double lines and the Greek
  // that the console font the glyphs come from gets wrong.
  const uint8_t letterA[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  const uint8_t boxLine[8] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
  const uint8_t doubleLine[8] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00};
  const uint8_t doubleCorner[8] = {0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36};
  const uint8_t pi[8] = {0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00};
  const uint8_t smiley[8] = {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E};
  struct Case {
    std::string text;
    const uint8_t* rows;
  };
  for (const Case& c : {Case{"A", letterA}, Case{"\xC4", boxLine}, Case{"\xCD", doubleLine},
                        Case{"\xC9", doubleCorner}, Case{"\xE3", pi}, Case{"\x01", smiley}}) {
    machine::resetMachine();
    drawText(1, 1, c.text, 15);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(px(x, y) == 15, (c.rows[y] & (0x80 >> x)) != 0) << int(uint8_t(c.text[0])) << " " << x << "," << y;
  }
}

TEST_F(ScreenTest, TextPaintsOnlyItsStrokesAndRepeatsIdempotently) {
  fillBox(0, 0, 31, 15, 5);
  drawText(5, 1, "Snap", 15);
  const auto once = machine::screenPixels();
  drawText(5, 1, "Snap", 15);
  EXPECT_EQ(machine::screenPixels(), once);
  const Census strokes = census(15, 0, 4, 31, 11);
  EXPECT_GT(strokes.inside, 0);
  EXPECT_EQ(strokes.outside, 0);
  EXPECT_EQ(census(5, 0, 0, 31, 15).inside + strokes.inside, 32 * 16);
}

TEST_F(ScreenTest, TextRunningOffTheScreenIsClipped) {
  drawText(199, 40, "AB", 15);  // bottom-right corner: only the top row of A
  EXPECT_EQ(census(15, 312, 198, 319, 199).outside, 0);
  drawText(1, -1, "ABC", 14);  // only C is on the screen
  EXPECT_EQ(census(14, 0, 0, 7, 7).outside, 0);
  EXPECT_GT(countColour(14), 0);
  drawText(5, 5, "", 14);  // nothing
}

}  // namespace
