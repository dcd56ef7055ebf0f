// The three moments around the clues: the introduction screen, the start of
// a level and the end of a level (next level, next screen or end of game).
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "game/data/data.h"
#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "game/play/rules.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "game/shell/shell.h"

namespace {

// Level texts: white on the introduction screen, dark during play.
constexpr int16_t kIntroScreenTextColour = kMessageColour;

// The clue text colour gets its resting value whenever a picture goes up.
void showPicture() {
  putBlock(kPictureArea, gs.imageBlock());
  setPalette(std::span<const int32_t, 256>(gs.palette));
  setPaletteEntry(kClueTextColour, kClueTextResting);
}

void clearTextBox() { fillBox(kTextBox, kBackground); }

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
    drawPromptBox("go on...");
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
  fillBox(kPromptBox, kBackground);
  clearTextBox();
  if (!(gs.fourLevelGame && gs.level > 0)) showPicture();
  gs.clueNumber = 0;
  drawLevelLines(gs.introLines, gs.introLineCount, kLevelTextColour);
  promptAndWait();
  if (gs.gameOver != 0) return;
  putBlock(kPromptBox, gs.promptBlock());
  confinePointer(kPicturePointerArea, kPlayStart);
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
  saveBlock(kPromptBox, gs.promptBlock());
  fillBox(kPromptBox, kBackground);
  clearTextBox();
  drawLevelLines(gs.closingLines, gs.closingLineCount, kLevelTextColour);

  if (gs.fourLevelGame && gs.level < kLastLevel) {
    if (gs.screenNumber > 0) {
      clearTrackTo(static_cast<int16_t>(kEndMarkBase - kBandRows * gs.screenNumber));
    }
    ++gs.level;
    buildLevelLists();
  } else if (gs.screenNumber < gs.screenCount) {
    clearTrackTo(static_cast<int16_t>(kScreenBandBase - kBandRows * gs.screenNumber));
    if (gs.fourLevelGame) gs.level = 0;
    ++gs.screenNumber;
    loadScreen();
  } else {
    promptAndWait();
    putBlock(kPromptBox, gs.promptBlock());
    if (gs.gameOver != kTrue) endGame();
    return;
  }
  promptAndWait();
  startLevel();
}
