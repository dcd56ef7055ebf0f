// The fixed frame of the game screen: border, picture well, side panel with
// its dials and counter, the three starting pins and the prompt-box buttons.
//
// - Everything is drawn while colours 1..8 and 15 are one dark green, so the
//   player sees nothing until the last palette step brings the frame in at
//   once.
// - The buttons are drawn, saved into promptBoxSave and covered again: they
//   only appear when play starts and the saved box is put back.
#include <cstdio>

#include "game/data/data.h"
#include "game/data/format.h"
#include "game/data/screen_colours.h"
#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "game/play/rules.h"
#include "game/shell/game_state.h"
#include "game/shell/shell.h"

namespace {

using format::kPanelHeight;
using format::kPanelOffset;  // side-panel pixels in the overlay file
using format::kPanelWidth;
constexpr int kBlockHeaderBytes = 4;  // width x 8, height

constexpr PaletteLevels kHidden{3, 6, 3};

// The frame's own colours: the bevels shade from the light ridge (15) through
// 8 and 7 to the dark edge (6); the buttons are outlined in 7 on a face of 8,
// labelled in 6.
constexpr int16_t kRidgeColour = 15, kDarkBevel = 6;
constexpr int16_t kButtonOutlineColour = 7, kButtonLabelColour = 6;
constexpr int16_t kPleaseWaitColour = 8;
constexpr int16_t kFirstEndBandColour = 2;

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
  std::FILE* file = openDataFile(overlayFileName());
  if (file == nullptr) return;
  if (std::fseek(file, kPanelOffset, SEEK_SET) == 0)
    readBlock(file, gs.imageBlock().subspan(kBlockHeaderBytes, kPanelWidth * kPanelHeight));
  std::fclose(file);
}

// The face reaches the button's right and bottom edges, over its outline.
void drawButtonFace(const ScreenBox& button) {
  drawBox(button, kButtonOutlineColour);
  fillBox(button.left + 1, button.top + 1, button.right, button.bottom, kButtonFaceColour);
}

// A switch button: outline, face, the little lamp frame and its label; the
// lamp is its on-mark, lit when the switch is on.
void drawSwitchButton(const ScreenBox& button, int16_t column, const char* label, int16_t on) {
  drawButtonFace(button);
  drawBox(button.left, button.top, button.left + 2, button.bottom, kButtonOutlineColour);
  drawText(button.top + 3, column, label, kButtonLabelColour);
  const ScreenBox mark = onMark(button);
  if (on != 0) drawLine(mark.left, mark.top, mark.right, mark.bottom, kMarkLitColour);
}

}  // namespace

void drawGameScreen() {
  for (int16_t i = 1; i <= 8; ++i) setPaletteEntry(i, kHidden);
  setPaletteEntry(kRidgeColour, kHidden);
  fillBox(kWholeScreen, kBackground);

  readPanelPicture();

  drawText(73, 9, "Please Wait", kPleaseWaitColour);
  drawText(82, 12, ".....", kPleaseWaitColour);

  drawLine(kWholeScreen.left, kWholeScreen.top, kWholeScreen.left, kWholeScreen.bottom, kDarkBevel);
  drawLine(kWholeScreen.right, kWholeScreen.top, kWholeScreen.right, kWholeScreen.bottom,
           kDarkBevel);
  for (const Line& b : kBorderBoxes) drawBox(b.x1, b.y1, b.x2, b.y2, b.colour);
  drawLines(kUprightDivider);
  drawLines(kPictureDivider);
  drawLines(kPanelDivider);

  putBlock(kSidePanelCorner.x, kSidePanelCorner.y, gs.imageBlock());

  setPixel(313, 154, kBackground);
  fillBox(kTrackLeft, kFirstEndBand, kTrackRight, kFirstEndBand, kFirstEndBandColour);

  // The needles at rest lie flat, pointing left.
  constexpr int16_t kRestX = kDialPivotX - kNeedleLength;
  gs.speedNeedleX = kRestX;
  gs.speedNeedleY = kSpeedDialPivotY;
  gs.skillNeedleX = kRestX;
  gs.skillNeedleY = kSkillDialPivotY;
  drawLine(kDialPivotX, kSpeedDialPivotY, kRestX, kSpeedDialPivotY, kNeedleColour);
  drawLine(kDialPivotX, kSkillDialPivotY, kRestX, kSkillDialPivotY, kNeedleColour);

  drawText(kScoreCounter, "00000", kCounterDigitColour);

  for (int16_t pin = 1; pin <= kStartingPins; ++pin) drawPin(pinX(pin), kStandingPinColour);

  drawSwitchButton(kSoundButton, 29, "Sound", gs.soundOn);
  drawSwitchButton(kCamButton, 36, "CAM", gs.camOn);
  drawButtonFace(kCloseGameButton);
  drawText(kCloseGameButton.top + 3, 29, "Close Game", kButtonLabelColour);

  saveBlock(kPromptBox, gs.promptBlock());
  fillBox(kPromptBox, kBackground);

  for (const ScreenColour& c : kGameScreenPalette) setPaletteEntry(c.entry, c.red, c.green, c.blue);

  confinePointer(kPicturePointerArea, kPlayStart);
  setLensPointer();
}
