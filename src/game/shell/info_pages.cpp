// The panel of seven text pages over the home screen: the selected game's
// page, the program's three pages and the three high-score listings.
//
// - The page always opens at 1; nothing is remembered between openings.
// - Keys typed before the panel opened are dropped, so they cannot close it.
// - On closing, palette entry 1 takes the panels' closing colour, which the
//   home screen's list area keeps until it is drawn from scratch.
#include <string>

#include "machine/platform.h"
#include "game/shell/game_state.h"
#include "game/shell/panel_frame.h"
#include "game/shell/shell.h"

namespace {

constexpr int16_t kFirstPage = 1, kLastPage = 7;

std::string pageNumberText(int16_t page) { return " " + std::to_string(page); }

// The old number is rubbed out in the panel's fill colour.
void turnPage(int16_t from, int16_t to) {
  drawText(kPageNumber, pageNumberText(from), kPanelFillColour);
  drawText(kPageNumber, pageNumberText(to), kPanelTextColour);
  redrawPageLines(to);
}

}  // namespace

void showInformationPages() {
  openHomePanel();
  drawPageButtonBoxes();  // page 1 has no page before it: no "<="
  drawMainScreenLabel();
  drawForwardLabel();

  drawPageLines(kFirstPage);
  drawText(kPageNumber, pageNumberText(kFirstPage), kPanelTextColour);
  pageThrough({kFirstPage, kLastPage, turnPage});
}
