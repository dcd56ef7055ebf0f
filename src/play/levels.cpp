// The three moments around the clues: the introduction screen, the start of
// a level and the end of a level (next level, next screen or end of game).
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/data.h"
#include "panel/panel.h"
#include "platform/platform.h"
#include "play/play.h"
#include "scores/scores.h"
#include "shell/game_state.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kTrue = -1;
constexpr int16_t kLastLevel = 3;
constexpr int16_t kBackground = 1;

constexpr int16_t kPictureLeft = 7, kPictureTop = 5;
constexpr int16_t kTextLeft = 7, kTextTop = 160, kTextRight = 206, kTextBottom = 194;
constexpr int16_t kPromptLeft = 214, kPromptTop = 160, kPromptRight = 312, kPromptBottom = 194;
constexpr int16_t kPromptColour = 14;
constexpr int16_t kPromptWordColour = 15;
constexpr int16_t kFirstWordRow = 168, kSecondWordRow = 177, kWordColumn = 30;

// The clue text colour gets its resting value whenever a picture goes up.
constexpr int16_t kClueColour = 31;
// Level texts: white on the introduction screen, dark during play.
constexpr int16_t kIntroScreenTextColour = 15;
constexpr int16_t kLevelTextColour = 8;

// Time track column; its free part reaches down to the coming level's band.
constexpr int16_t kTrackLeft = 303, kTrackTop = 18, kTrackRight = 312;
constexpr int16_t kTrackBottomThisScreen = 152;  // - 4 x screen number
constexpr int16_t kTrackBottomNextScreen = 148;  // - 4 x screen number
constexpr int16_t kTrackRowsPerScreen = 4;

// Pointer range and start place while clues are asked (mouse units).
constexpr int16_t kPlayXMin = 12, kPlayXMax = 410, kPlayYMin = 5, kPlayYMax = 154;
constexpr int16_t kPlayStartX = 214, kPlayStartY = 78;

void setPromptColour() { setPaletteEntry(kPromptColour, 18, 28, 14); }

void showPicture() {
  putBlock(kPictureLeft, kPictureTop, gs.imageBlock());
  setPalette(std::span<const int32_t, 256>(gs.palette));
  setPaletteEntry(kClueColour, 60, 45, 30);
}

void clearTextBox() { fillBox(kTextLeft, kTextTop, kTextRight, kTextBottom, kBackground); }

// Lines 1..count of `lines` in the text box:
// - 4 lines: 8 rows apart from row 162;
// - 3 lines: 9 rows apart from row 164;
// - 1 or 2 lines: 9 rows apart from row 168.
void drawLevelLines(const std::array<std::string, 5>& lines, int16_t count, int16_t colour) {
  if (count < 1) return;
  if (count > 4) count = 4;
  const int16_t spacing = count == 4 ? 8 : 9;
  const int16_t first = count == 4 ? 162 : count == 3 ? 164 : 168;
  for (int16_t i = 1; i <= count; ++i) {
    drawCentredText(static_cast<int16_t>((i - 1) * spacing + first), lines[i], colour);
  }
}

void promptAndWait() {
  setPromptColour();
  showPrompt("go on...");
}

// One text of the introduction: clear the box, draw, wait. False once the
// player has quit.
bool showIntroductionText(const std::array<std::string, 5>& lines, int16_t count) {
  if (count < 1) return true;
  clearTextBox();
  drawLevelLines(lines, count, kIntroScreenTextColour);
  waitForClick();
  return gs.gameOver != kTrue;
}

bool showIntroductionLevel() {
  return showIntroductionText(gs.introLines, gs.introLineCount) &&
         showIntroductionText(gs.closingLines, gs.closingLineCount);
}

void clearTrackTo(int16_t bottom) {
  fillBox(kTrackLeft, kTrackTop, kTrackRight, bottom, kBackground);
}

}  // namespace

// Screen 0: its texts under its picture, with one prompt box kept up for all.
void playIntroduction() {
  if (gs.gameOver != kTrue) {
    loadScreen();
    showPicture();
    setPromptColour();
    fillBox(kPromptLeft, kPromptTop, kPromptRight, kPromptBottom, kPromptColour);
    drawText(kFirstWordRow, kWordColumn, "Click to", kPromptWordColour);
    drawText(kSecondWordRow, kWordColumn, "go on...", kPromptWordColour);
    if (gs.fourLevelGame) {
      bool quit = false;
      for (gs.level = 0; gs.level <= kLastLevel; ++gs.level) {
        buildLevelLists();
        if ((quit = !showIntroductionLevel())) break;
      }
      // A quit leaves the level where it was; play starts at level 0.
      if (!quit) gs.level = 0;
    } else {
      showIntroductionLevel();
    }
  }
  gs.screenNumber = 1;
}

// - Levels 1..3 of a four-level game keep the picture as the clues of level 0
//   left it (blanked and restored by lost clues, never reloaded).
void startLevel() {
  if (gs.gameOver == kTrue) return;
  fillBox(kPromptLeft, kPromptTop, kPromptRight, kPromptBottom, kBackground);
  clearTextBox();
  if (!(gs.fourLevelGame && gs.level > 0)) showPicture();
  gs.clueNumber = 0;
  drawLevelLines(gs.introLines, gs.introLineCount, kLevelTextColour);
  promptAndWait();
  if (gs.gameOver != 0) return;
  putBlock(kPromptLeft, kPromptTop, gs.promptBlock());
  mouseLimitX(kPlayXMin, kPlayXMax);
  mouseLimitY(kPlayYMin, kPlayYMax);
  mouseSetPosition(kPlayStartX, kPlayStartY);
  setLensPointer();
  mouseShow();
}

// - The prompt box is saved afresh here so that the buttons come back with
//   the Sound and CAM marks as the pause last left them.
// - The track is cleared down to the band of the coming level: 152 - 4 x its
//   screen number.
void endLevel() {
  if (gs.gameOver == kTrue) return;
  mouseHide();
  saveBlock(kPromptLeft, kPromptTop, kPromptRight, kPromptBottom, gs.promptBlock());
  fillBox(kPromptLeft, kPromptTop, kPromptRight, kPromptBottom, kBackground);
  clearTextBox();
  drawLevelLines(gs.closingLines, gs.closingLineCount, kLevelTextColour);

  if (gs.fourLevelGame && gs.level < kLastLevel) {
    if (gs.screenNumber > 0) {
      clearTrackTo(static_cast<int16_t>(kTrackBottomThisScreen -
                                        kTrackRowsPerScreen * gs.screenNumber));
    }
    ++gs.level;
    buildLevelLists();
  } else if (gs.screenNumber < gs.screenCount) {
    clearTrackTo(
        static_cast<int16_t>(kTrackBottomNextScreen - kTrackRowsPerScreen * gs.screenNumber));
    if (gs.fourLevelGame) gs.level = 0;
    ++gs.screenNumber;
    loadScreen();
  } else {
    promptAndWait();
    putBlock(kPromptLeft, kPromptTop, gs.promptBlock());
    if (gs.gameOver != kTrue) endGame();
    return;
  }
  promptAndWait();
  startLevel();
}
