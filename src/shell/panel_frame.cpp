#include "shell/panel_frame.h"

#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kTitleRow = 9, kTitleColumn = 16;
constexpr int16_t kMakerRow = 178, kMakerColumn = 12;
constexpr int16_t kAddressRow = 186, kAddressColumn = 5;

// Bottom button row: outer box in the outline colour, face inside it.
constexpr int16_t kButtonTop = 158, kButtonBottom = 170;
constexpr int16_t kButtonLabelRow = 162;
constexpr int16_t kBackLeft = 74, kBackRight = 99, kBackColumn = 11;
constexpr int16_t kMainLeft = 107, kMainRight = 203, kMainColumn = 15;
constexpr int16_t kForwardLeft = 211, kForwardRight = 236, kForwardColumn = 28;

// Hot areas are a pixel or two off the drawn boxes; they are what the
// player's clicks have always been judged by.
constexpr int16_t kHotTop = 158, kHotBottom = 170;
constexpr int16_t kBackHotLeft = 146, kBackHotRight = 194;
constexpr int16_t kMainHotLeft = 212, kMainHotRight = 402;
constexpr int16_t kForwardHotLeft = 420, kForwardHotRight = 468;

constexpr int16_t kLinesPerPage = 16;
constexpr int16_t kLineColumn = 4;
constexpr int16_t kBandLeft = 14, kBandRight = 303;

// Game list of the selection screen.
constexpr int16_t kListRows = 7;
constexpr int16_t kListFirstRow = 75, kListRowStep = 9;
constexpr int16_t kSelectedColumn = 11, kTitleListColumn = 12;
constexpr int16_t kSelectedColour = 5, kUnselectedColour = 3;

void drawButton(int16_t left, int16_t right) {
  fillBox(left, kButtonTop, right, kButtonBottom, kPanelOutlineColour);
  fillBox(left + 1, kButtonTop + 1, right - 1, kButtonBottom - 1, kButtonFaceColour);
}

bool inBand(int16_t mouseY) { return mouseY >= kHotTop && mouseY <= kHotBottom; }

}  // namespace

void setOpenPanelColour() { setPaletteEntry(1, 55, 55, 45); }
void setClosedPanelColour() { setPaletteEntry(1, 56, 57, 32); }

void drawPanelBox() {
  fillBox(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, kPanelFillColour);
  drawBox(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, kPanelOutlineColour);
}

void drawPanelTitles() {
  drawText(kTitleRow, kTitleColumn, "Snap-Hit!", kPanelTitleColour);
  drawText(kMakerRow, kMakerColumn, kMakerLine, kPanelTitleColour);
  drawText(kAddressRow, kAddressColumn, kMakerAddress, kPanelTitleColour);
}

void openHomePanel() {
  saveBlock(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, gs.imageBlock());
  drawPanelBox();
  setOpenPanelColour();
  drawPanelTitles();
}

void closeHomePanel() {
  mouseHide();
  setClosedPanelColour();
  putBlock(kPanelLeft, kPanelTop, gs.imageBlock());
}

void drawPageButtonBoxes() {
  drawButton(kBackLeft, kBackRight);
  drawButton(kMainLeft, kMainRight);
  drawButton(kForwardLeft, kForwardRight);
}

void drawBackLabel() { drawText(kButtonLabelRow, kBackColumn, "<=", kPanelTextColour); }
void drawMainScreenLabel() {
  drawText(kButtonLabelRow, kMainColumn, "Main Screen", kPanelTextColour);
}
void drawForwardLabel() { drawText(kButtonLabelRow, kForwardColumn, "=>", kPanelTextColour); }

void eraseBackLabel() {
  fillBox(kBackLeft + 1, kButtonTop + 1, kBackRight - 1, kButtonBottom - 1, kButtonFaceColour);
}
void eraseForwardLabel() {
  fillBox(kForwardLeft + 1, kButtonTop + 1, kForwardRight - 1, kButtonBottom - 1,
          kButtonFaceColour);
}

bool onBackButton(int16_t mouseX, int16_t mouseY) {
  return inBand(mouseY) && mouseX >= kBackHotLeft && mouseX <= kBackHotRight;
}
bool onMainScreenButton(int16_t mouseX, int16_t mouseY) {
  return inBand(mouseY) && mouseX >= kMainHotLeft && mouseX <= kMainHotRight;
}
bool onForwardButton(int16_t mouseX, int16_t mouseY) {
  return inBand(mouseY) && mouseX >= kForwardHotLeft && mouseX <= kForwardHotRight;
}

int16_t pageLineElement(int16_t page, int16_t line) {
  return static_cast<int16_t>(kLinesPerPage * (page - 1) + line);
}
int16_t pageLineRow(int16_t line) { return static_cast<int16_t>(8 * line + 15); }

void drawPageLines(int16_t page) {
  for (int16_t k = 1; k <= kLinesPerPage; ++k)
    drawText(pageLineRow(k), kLineColumn, gs.textLines[pageLineElement(page, k)],
             kPanelTextColour);
}

// Each band reaches three rows into the next line's band, which is filled
// and drawn right after, so the order matters.
void redrawPageLines(int16_t page) {
  for (int16_t k = 1; k <= kLinesPerPage; ++k) {
    fillBox(kBandLeft, 8 * k + 14, kBandRight, 8 * k + 24, kPanelFillColour);
    drawText(pageLineRow(k), kLineColumn, gs.textLines[pageLineElement(page, k)],
             kPanelTextColour);
  }
}

std::string catalogueTitle(int16_t entry) {
  if (entry < 1 || static_cast<size_t>(entry) >= gs.catalogue.size()) return {};
  const GameCatalogueEntry& e = gs.catalogue[entry];
  return std::string(e.title, sizeof e.title);
}

// Row 0 is always drawn; the rest only while there are entries left.
void drawGameListRows() {
  for (int16_t i = 0; i < kListRows && (i == 0 || gs.listTop + i <= gs.gameCount); ++i) {
    const int16_t e = static_cast<int16_t>(gs.listTop + i);
    const int16_t y = static_cast<int16_t>(kListFirstRow + kListRowStep * i);
    if (e == gs.selectedGame)
      drawText(y, kSelectedColumn, "*" + catalogueTitle(e), kSelectedColour);
    else
      drawText(y, kTitleListColumn, catalogueTitle(e), kUnselectedColour);
  }
}
