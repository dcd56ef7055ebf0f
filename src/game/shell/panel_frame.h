// Drawing shared by the panels of the home screen (information pages, quit
// confirmation, name entry, high scores) and by its game list.
#pragma once

#include <cstdint>
#include <string>

#include "game/shell/home_screen.h"

void setOpenPanelColour();    // entry 1 = (55, 55, 45)
void setClosedPanelColour();  // entry 1 = (56, 57, 32)

// Filled panel in colour 1 with its one-pixel outline in colour 5.
void drawPanelBox();
// "Snap-Hit!", the maker's line and the maker's address in colour 3.
void drawPanelTitles();

// A panel over the home screen: what it covers is saved into imageBuffer,
// then the box and titles are drawn in the open colour. Closing hides the
// pointer, sets the closing colour and puts the covered part back.
void openHomePanel();
void closeHomePanel();

// A button: the box in the outline colour, its face inside in the face colour.
void drawPanelButton(const ScreenBox& button);

// The three buttons along the bottom of a paged panel. The labels are drawn
// separately because each one comes and goes with the page.
void drawPageButtonBoxes();
void drawBackLabel();
void drawMainScreenLabel();
void drawForwardLabel();
void eraseBackLabel();     // fills the back button's face
void eraseForwardLabel();  // fills the forward button's face

// textLines element of line k (1..16) of page p (1..7).
int16_t pageLineElement(int16_t page, int16_t line);
// Draws the 16 lines of a page on a freshly filled panel.
void drawPageLines(int16_t page);
// Replaces the page on show: each band is filled and its line drawn in turn.
void redrawPageLines(int16_t page);

// A paged panel, already drawn on its first page, until "Main Screen" or
// Escape; then it closes. Keys typed before it opened are dropped.
// - showPage draws the page turned to, after the old one (from) was on show.
// - otherPress, when given, sees every press first and says whether it took it.
struct PagedPanel {
  int16_t firstPage, lastPage;
  void (*showPage)(int16_t from, int16_t to);
  bool (*otherPress)(int16_t page) = nullptr;
};
void pageThrough(const PagedPanel& panel);

// The visible rows of the selection screen's game list, from listTop.
void drawGameListRows();
// The catalogue entry's title as its 18 stored characters.
std::string catalogueTitle(int16_t entry);
