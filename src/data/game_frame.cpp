// The fixed frame of the game screen: border, picture well, side panel with
// its dials and counter, the three starting pins and the prompt-box buttons.
//
// - Everything is drawn while colours 1..8 and 15 are one dark green, so the
//   player sees nothing until the last palette step brings the frame in at
//   once.
// - The buttons are drawn, saved into promptBoxSave and covered again: they
//   only appear when play starts and the saved box is put back.
#include <cstdio>

#include "data/data.h"
#include "data/format.h"
#include "data/screen_colours.h"
#include "panel/panel.h"
#include "platform/platform.h"
#include "play/play.h"
#include "shell/game_state.h"
#include "shell/shell.h"

namespace {

using format::kPanelHeight;
using format::kPanelOffset;  // side-panel pixels in the overlay file
using format::kPanelWidth;
constexpr int kBlockHeaderBytes = 4;  // width x 8, height

constexpr int16_t kHiddenRed = 3, kHiddenGreen = 6, kHiddenBlue = 3;

constexpr int16_t kStartingPinX[] = {221, 230, 239};

struct Line {
  int16_t x1, y1, x2, y2, colour;
};

// Bevelled dividers: the light ridge (15) in the middle, darker towards the edges.
constexpr Line kUprightDivider[] = {
    {207, 5, 207, 194, 6}, {208, 5, 208, 194, 7}, {209, 4, 209, 195, 8}, {210, 3, 210, 196, 15},
    {211, 4, 211, 195, 8}, {212, 5, 212, 194, 7}, {213, 5, 213, 194, 6},
};
constexpr Line kPictureDivider[] = {
    {6, 155, 207, 155, 7}, {5, 156, 208, 156, 8}, {4, 157, 209, 157, 15},
    {4, 158, 208, 158, 8}, {6, 159, 207, 159, 7},
};
constexpr Line kPanelDivider[] = {
    {213, 155, 314, 155, 7}, {212, 156, 315, 156, 8}, {211, 157, 316, 157, 15},
    {212, 158, 315, 158, 8}, {213, 159, 313, 159, 7},
};
constexpr Line kBorderBoxes[] = {
    {1, 0, 318, 199, 7}, {2, 1, 317, 198, 8}, {3, 2, 316, 197, 15},
    {4, 3, 315, 196, 8}, {5, 4, 314, 195, 7},
};

void drawLines(std::span<const Line> lines) {
  for (const Line& l : lines) drawLine(l.x1, l.y1, l.x2, l.y2, l.colour);
}

// The panel picture goes into imageBuffer as a block; a missing file leaves
// whatever the buffer held (the overlay was validated at start-up).
void readPanelPicture() {
  gs.imageBuffer[1] = kPanelWidth * 8;
  gs.imageBuffer[2] = kPanelHeight;
  std::FILE* file = std::fopen(overlayFileName().c_str(), "rb");
  if (file == nullptr) return;
  if (std::fseek(file, kPanelOffset, SEEK_SET) == 0)
    readBlock(file, gs.imageBlock().subspan(kBlockHeaderBytes, kPanelWidth * kPanelHeight));
  std::fclose(file);
}

// A switch button: outline, face, the little lamp frame and its label; the
// lamp is lit (colour 3) when the switch is on.
void drawSwitchButton(int16_t left, int16_t right, int16_t column, const char* label,
                      int16_t on) {
  drawBox(left, 161, right, 170, 7);
  fillBox(left + 1, 162, right, 170, 8);
  drawBox(left, 161, left + 2, 170, 7);
  drawText(164, column, label, 6);
  if (on != 0) drawLine(left + 1, 162, left + 1, 169, 3);
}

}  // namespace

void drawGameScreen() {
  for (int16_t i = 1; i <= 8; ++i) setPaletteEntry(i, kHiddenRed, kHiddenGreen, kHiddenBlue);
  setPaletteEntry(15, kHiddenRed, kHiddenGreen, kHiddenBlue);
  fillBox(0, 0, 319, 199, 1);

  readPanelPicture();

  drawText(73, 9, "Please Wait", 8);
  drawText(82, 12, ".....", 8);

  drawLine(0, 0, 0, 199, 6);
  drawLine(319, 0, 319, 199, 6);
  for (const Line& b : kBorderBoxes) drawBox(b.x1, b.y1, b.x2, b.y2, b.colour);
  drawLines(kUprightDivider);
  drawLines(kPictureDivider);
  drawLines(kPanelDivider);

  putBlock(214, 5, gs.imageBlock());

  setPixel(313, 154, 1);
  fillBox(303, 149, 312, 149, 2);  // end band of the first clue's time track

  gs.speedNeedleX = 229;
  gs.speedNeedleY = 44;
  gs.skillNeedleX = 229;
  gs.skillNeedleY = 104;
  drawLine(251, 44, 229, 44, 1);
  drawLine(251, 104, 229, 104, 1);

  drawText(138, 30, "00000", 8);

  for (int16_t x : kStartingPinX) drawPin(x, 15);

  drawSwitchButton(219, 266, 29, "Sound", gs.soundOn);
  drawSwitchButton(276, 306, 36, "CAM", gs.camOn);
  drawBox(219, 172, 306, 181, 7);
  fillBox(220, 173, 306, 181, 8);
  drawText(175, 29, "Close Game", 6);

  saveBlock(214, 160, 312, 194, gs.promptBlock());
  fillBox(214, 160, 312, 194, 1);

  for (const ScreenColour& c : kGameScreenPalette) setPaletteEntry(c.entry, c.red, c.green, c.blue);

  mouseLimitX(12, 410);
  mouseLimitY(5, 154);
  mouseSetPosition(214, 78);
  setLensPointer();
}
