// The three high-score tables as pages over the home screen, with a Clear
// button that wants a second click before it empties the table on show.
//
// - The screen always opens on today's table (page 5).
// - After the first click on Clear the button reads "Again"; any further
//   press clears, while moving the pointer off the button calls it off.
// - Clearing rewrites the table's file at once (not today's: it has none).
#include <string>

#include "machine/platform.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "game/shell/keys.h"
#include "game/shell/panel_frame.h"

namespace {

constexpr int16_t kTodayPage = 5, kAllTimePage = 7;
constexpr int16_t kClickTone = 2200, kClearedTone = 2400, kToneTicks = 1;

void drawClearLabel(const char* label) {
  fillBox(kClearButton.box.inner(), kPanelButtonFaceColour);
  drawText(kClearButton.label, label, kPanelTextColour);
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
      fillBox(kScoreEntryArea, kPanelFillColour);
      if (gs.soundOn) {
        speakerTone(kClickTone, kToneTicks);
        speakerTone(kClearedTone, kToneTicks);
      }
      mouseShow();
      break;
    }
    int16_t buttons = 0;
    mouseState(gs.mouseX, gs.mouseY, buttons);
    if (!kAgainHot.contains(gs.mouseX, gs.mouseY)) break;
  }
  mouseHide();
  drawClearLabel("Clear");
  mouseShow();
}

bool clearPress(int16_t page) {
  if (!kClearButton.hot.contains(gs.mouseX, gs.mouseY)) return false;
  clearButton(page);
  return true;
}

void turnPage(int16_t, int16_t to) { redrawPageLines(to); }

}  // namespace

void showHighScores() {
  openHomePanel();
  fillBox(kClearButton.box, kPanelOutlineColour);
  drawClearLabel("Clear");
  drawPageButtonBoxes();  // today's page has no page before it: no "<="
  drawMainScreenLabel();
  drawForwardLabel();

  drawPageLines(kTodayPage);
  pageThrough({kTodayPage, kAllTimePage, turnPage, clearPress});
}
