// Drawing shared by the panels of the home screen (information pages, quit
// confirmation, name entry, high scores) and by its game list.
#pragma once

#include <cstdint>
#include <string>

// The panel rectangle every home-screen panel saves and covers.
inline constexpr int16_t kPanelLeft = 13, kPanelTop = 4, kPanelRight = 304, kPanelBottom = 195;

// Palette entry 1 while a panel is open, and what it becomes when one closes.
// The closing colour is not the selection screen's own entry 1: the list area
// and the dark lights keep it until the selection screen is drawn afresh.
inline constexpr int16_t kPanelFillColour = 1;
inline constexpr int16_t kPanelOutlineColour = 5;
inline constexpr int16_t kPanelTextColour = 5;
inline constexpr int16_t kPanelTitleColour = 3;
inline constexpr int16_t kButtonFaceColour = 4;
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

// The three buttons along the bottom of a paged panel. The labels are drawn
// separately because each one comes and goes with the page.
void drawPageButtonBoxes();
void drawBackLabel();
void drawMainScreenLabel();
void drawForwardLabel();
void eraseBackLabel();     // fills the back button's face
void eraseForwardLabel();  // fills the forward button's face

// Hot areas of the three buttons (mouse units for x, pixels for y).
bool onBackButton(int16_t mouseX, int16_t mouseY);
bool onMainScreenButton(int16_t mouseX, int16_t mouseY);
bool onForwardButton(int16_t mouseX, int16_t mouseY);

// textLines element of line k (1..16) of page p (1..7).
int16_t pageLineElement(int16_t page, int16_t line);
// Text row of line k (1..16) of a page.
int16_t pageLineRow(int16_t line);
// Draws the 16 lines of a page on a freshly filled panel.
void drawPageLines(int16_t page);
// Replaces the page on show: each band is filled and its line drawn in turn.
void redrawPageLines(int16_t page);

// The visible rows of the selection screen's game list, from listTop.
void drawGameListRows();
// The catalogue entry's title as its 18 stored characters.
std::string catalogueTitle(int16_t entry);
