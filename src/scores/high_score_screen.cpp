// The three high-score tables as pages over the home screen, with a Clear
// button that wants a second click before it empties the table on show.
//
// - The screen always opens on today's table (page 5).
// - After the first click on Clear the button reads "Again"; any further
//   press clears, while moving the pointer off the button calls it off.
// - Clearing rewrites the table's file at once (not today's: it has none).
#include <string>

#include "platform/platform.h"
#include "scores/scores.h"
#include "shell/game_state.h"
#include "shell/keys.h"
#include "shell/panel_frame.h"

namespace {

constexpr int16_t kTodayPage = 5, kAllTimePage = 7;

constexpr int16_t kClearLeft = 262, kClearTop = 4, kClearRight = 304, kClearBottom = 14;
constexpr int16_t kClearLabelRow = 7, kClearLabelColumn = 34;
// Hot area of Clear, and the slightly larger one that keeps "Again" up.
constexpr int16_t kClearHotMinX = 526, kClearHotMaxY = 13;
constexpr int16_t kAgainMinX = 524, kAgainMaxY = 14;

constexpr int16_t kEntryLeft = 24, kEntryTop = 54, kEntryRight = 288, kEntryBottom = 145;
constexpr int16_t kClickTone = 2200, kClearedTone = 2400, kToneTicks = 1;

void drawClearLabel(const char* label) {
  fillBox(kClearLeft + 1, kClearTop + 1, kClearRight - 1, kClearBottom - 1, kButtonFaceColour);
  drawText(kClearLabelRow, kClearLabelColumn, label, kPanelTextColour);
}

// "Again" stays up until a press (which clears the page's table) or until
// the pointer leaves the button.
void clearButton(int16_t page) {
  if (gs.soundOn) speakerTone(kClickTone, kToneTicks);
  mouseHide();
  drawClearLabel("Again");
  mouseShow();
  for (;;) {
    int16_t down = 0, presses = 0;
    mousePresses(kLeftButton, down, presses, gs.mouseX, gs.mouseY);
    if (presses > 0) {
      mouseHide();
      clearScoreTable(page);
      fillBox(kEntryLeft, kEntryTop, kEntryRight, kEntryBottom, kPanelFillColour);
      if (gs.soundOn) {
        speakerTone(kClickTone, kToneTicks);
        speakerTone(kClearedTone, kToneTicks);
      }
      mouseShow();
      break;
    }
    int16_t buttons = 0;
    mouseState(gs.mouseX, gs.mouseY, buttons);
    if (gs.mouseY > kAgainMaxY || gs.mouseX < kAgainMinX) break;
  }
  mouseHide();
  drawClearLabel("Clear");
  mouseShow();
}

}  // namespace

void showHighScores() {
  openHomePanel();
  fillBox(kClearLeft, kClearTop, kClearRight, kClearBottom, kPanelOutlineColour);
  drawClearLabel("Clear");
  drawPageButtonBoxes();  // today's page has no page before it: no "<="
  drawMainScreenLabel();
  drawForwardLabel();

  int16_t page = kTodayPage;
  drawPageLines(page);
  flushKeys();
  mouseShow();

  for (;;) {
    const std::string key = readKey();
    int16_t down = 0, presses = 0;
    mousePresses(kLeftButton, down, presses, gs.mouseX, gs.mouseY);
    if (presses > 0) {
      if (gs.mouseX >= kClearHotMinX && gs.mouseY <= kClearHotMaxY) {
        clearButton(page);
      } else if (onBackButton(gs.mouseX, gs.mouseY)) {
        if (page > kTodayPage) {
          mouseHide();
          if (page == kAllTimePage) drawForwardLabel();
          --page;
          redrawPageLines(page);
          if (page == kTodayPage) eraseBackLabel();
          mouseShow();
        }
      } else if (onMainScreenButton(gs.mouseX, gs.mouseY)) {
        break;
      } else if (onForwardButton(gs.mouseX, gs.mouseY)) {
        if (page < kAllTimePage) {
          mouseHide();
          if (page == kTodayPage) drawBackLabel();
          ++page;
          redrawPageLines(page);
          if (page == kAllTimePage) eraseForwardLabel();
          mouseShow();
        }
      }
    }
    if (key == kEscape) break;
  }
  closeHomePanel();
}
