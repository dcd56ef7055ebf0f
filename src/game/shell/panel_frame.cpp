/*
 * Draws the frame shared by the panels over the home screen and runs the loop that turns their
 * pages. Opening saves the covered box in gs.imageBuffer and closing puts it back, so that buffer
 * must stay untouched in between. pageThrough takes a panel already opened and drawn on its first
 * page, and closes it itself.
 */
#include "game/shell/panel_frame.h"

#include "machine/platform.h"
#include "game/shell/game_state.h"
#include "game/shell/keys.h"
#include "game/shell/shell.h"

void setOpenPanelColour() { setPaletteEntry(kPanelFillColour, kPanelOpen); }
void setClosedPanelColour() { setPaletteEntry(kPanelFillColour, kPanelClosed); }

void drawPanelBox() {
  fillBox(kPanelBox, kPanelFillColour);
  drawBox(kPanelBox, kPanelOutlineColour);
}

void drawPanelTitles() {
  drawText(kPanelTitle, "Snap-Hit!", kPanelTitleColour);
  drawText(kMakerLinePlace, kMakerLine, kPanelTitleColour);
  drawText(kMakerAddressPlace, kMakerAddress, kPanelTitleColour);
}

void openHomePanel() {
  saveBlock(kPanelBox, gs.imageBlock());
  drawPanelBox();
  setOpenPanelColour();
  drawPanelTitles();
}

void closeHomePanel() {
  mouseHide();
  setClosedPanelColour();
  putBlock(kPanelBox, gs.imageBlock());
}

void drawPanelButton(const ScreenBox& button) {
  fillBox(button, kPanelOutlineColour);
  fillBox(button.inner(), kPanelButtonFaceColour);
}

void drawPageButtonBoxes() {
  drawPanelButton(kPanelBack.box);
  drawPanelButton(kPanelMain.box);
  drawPanelButton(kPanelForward.box);
}

void drawBackLabel() { drawText(kPanelBack.label, "<=", kPanelTextColour); }
void drawMainScreenLabel() { drawText(kPanelMain.label, "Main Screen", kPanelTextColour); }
void drawForwardLabel() { drawText(kPanelForward.label, "=>", kPanelTextColour); }

void eraseBackLabel() { fillBox(kPanelBack.box.inner(), kPanelButtonFaceColour); }
void eraseForwardLabel() { fillBox(kPanelForward.box.inner(), kPanelButtonFaceColour); }

int16_t pageLineElement(int16_t page, int16_t line) {
  return static_cast<int16_t>(kLinesPerPage * (page - 1) + line);
}

void drawPageLines(int16_t page) {
  for (int16_t k = 1; k <= kLinesPerPage; ++k)
    drawText(pageLineRow(k), kPageLineColumn, gs.textLines[pageLineElement(page, k)],
             kPanelTextColour);
}

// Each band reaches three rows into the next line's band, which is filled
// and drawn right after, so the order matters.
void redrawPageLines(int16_t page) {
  for (int16_t k = 1; k <= kLinesPerPage; ++k) {
    fillBox(pageLineBand(k), kPanelFillColour);
    drawText(pageLineRow(k), kPageLineColumn, gs.textLines[pageLineElement(page, k)],
             kPanelTextColour);
  }
}

// Paging back from the last page brings "=>" back, reaching the first takes
// "<=" away, and the other way round; a press past either end does nothing.
void pageThrough(const PagedPanel& panel) {
  const ClickWait pages;
  int16_t page = panel.firstPage;
  flushKeys();
  mouseShow();
  for (;;) {
    const auto [key, pressed] = readKeyAndPress();
    // otherPress is asked only when there was a press. If it takes the press, the buttons below
    // are not tried, but a key read in the same pass still counts.
    const bool taken = pressed && panel.otherPress && panel.otherPress(page);
    if (pressed && !taken) {
      if (kPanelBack.hot.contains(gs.mouseX, gs.mouseY)) {
        if (page > panel.firstPage) {
          mouseHide();
          // Tested before page changes, since it asks about the page being left: from 7 to 6, "=>"
          // comes back and showPage gets (7, 6).
          if (page == panel.lastPage) drawForwardLabel();
          --page;
          panel.showPage(static_cast<int16_t>(page + 1), page);
          if (page == panel.firstPage) eraseBackLabel();
          mouseShow();
        }
      } else if (kPanelMain.hot.contains(gs.mouseX, gs.mouseY)) {
        break;
      } else if (kPanelForward.hot.contains(gs.mouseX, gs.mouseY)) {
        if (page < panel.lastPage) {
          mouseHide();
          if (page == panel.firstPage) drawBackLabel();
          ++page;
          panel.showPage(static_cast<int16_t>(page - 1), page);
          if (page == panel.lastPage) eraseForwardLabel();
          mouseShow();
        }
      }
    }
    if (key == kEscape) break;
  }
  // Leaves the pointer hidden, so a caller that needs it has to show it again.
  closeHomePanel();
}

std::string catalogueTitle(int16_t entry) {
  // Element 0 is unused, so entry 0 or one past the end gives an empty title, which lets row 0 be
  // drawn without an entry.
  if (entry < 1 || static_cast<size_t>(entry) >= gs.catalogue.size()) return {};
  const GameCatalogueEntry& e = gs.catalogue[entry];
  return std::string(e.title, sizeof e.title);
}

// Row 0 is always drawn; the rest only while there are entries left.
void drawGameListRows() {
  // With listTop 5 and gameCount 8, rows 0..3 show entries 5..8, and the loop stops at i = 4
  // because 9 > 8.
  for (int16_t i = 0; i < kListRows && (i == 0 || gs.listTop + i <= gs.gameCount); ++i) {
    const int16_t e = static_cast<int16_t>(gs.listTop + i);
    const int16_t y = static_cast<int16_t>(kListFirstRow + kListRowStep * i);
    if (e == gs.selectedGame)
      drawText(y, kSelectedColumn, "*" + catalogueTitle(e), kSelectedTitleColour);
    else
      drawText(y, kTitleColumn, catalogueTitle(e), kTitleColour);
  }
}
