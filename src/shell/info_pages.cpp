// The panel of seven text pages over the home screen: the selected game's
// page, the program's three pages and the three high-score listings.
//
// - The page always opens at 1; nothing is remembered between openings.
// - Keys typed before the panel opened are dropped, so they cannot close it.
// - On closing, palette entry 1 takes the panels' closing colour, which the
//   home screen's list area keeps until it is drawn from scratch.
#include <string>

#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/keys.h"
#include "shell/panel_frame.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kFirstPage = 1, kLastPage = 7;
constexpr int16_t kPageNumberRow = 8, kPageNumberColumn = 36;
constexpr int16_t kEraseColour = 1;

std::string pageNumberText(int16_t page) { return " " + std::to_string(page); }

void turnTo(int16_t& page, int16_t next) {
  drawText(kPageNumberRow, kPageNumberColumn, pageNumberText(page), kEraseColour);
  page = next;
  drawText(kPageNumberRow, kPageNumberColumn, pageNumberText(page), kPanelTextColour);
  redrawPageLines(page);
}

}  // namespace

void showInformationPages() {
  openHomePanel();
  drawPageButtonBoxes();  // page 1 has no page before it: no "<="
  drawMainScreenLabel();
  drawForwardLabel();

  int16_t page = kFirstPage;
  drawPageLines(page);
  drawText(kPageNumberRow, kPageNumberColumn, pageNumberText(page), kPanelTextColour);

  flushKeys();
  mouseShow();
  for (;;) {
    const std::string key = readKey();
    int16_t down = 0, presses = 0;
    mousePresses(kLeftButton, down, presses, gs.mouseX, gs.mouseY);
    if (presses > 0) {
      if (onBackButton(gs.mouseX, gs.mouseY) && page > kFirstPage) {
        mouseHide();
        if (page == kLastPage) drawForwardLabel();
        turnTo(page, static_cast<int16_t>(page - 1));
        if (page == kFirstPage) eraseBackLabel();
        mouseShow();
      } else if (onMainScreenButton(gs.mouseX, gs.mouseY)) {
        break;
      } else if (onForwardButton(gs.mouseX, gs.mouseY) && page < kLastPage) {
        mouseHide();
        if (page == kFirstPage) drawBackLabel();
        turnTo(page, static_cast<int16_t>(page + 1));
        if (page == kLastPage) eraseForwardLabel();
        mouseShow();
      }
    }
    if (key == kEscape) break;
  }
  closeHomePanel();
}
