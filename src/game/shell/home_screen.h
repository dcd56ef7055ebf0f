// The home screen (the game list over the overlay's backdrop) and the panels
// that open over it: where everything stands and the colours with a fixed
// role. Drawing the screen from scratch is data/selection_draw.cpp; using it
// is shell/selection.cpp; the panels share shell/panel_frame.cpp.
#pragma once

#include <cstdint>

#include "game/shell/places.h"

// --- the game list -----------------------------------------------------------
// Row i (0..6) shows entry listTop + i at text row 75 + 9 i: the highlighted
// one as "*" and its title a column further left than the others.
inline constexpr int16_t kListRows = 7;
inline constexpr int16_t kListFirstRow = 75, kListRowStep = 9;
inline constexpr int16_t kSelectedColumn = 11, kTitleColumn = 12;
inline constexpr ScreenBox kListArea{80, 73, 233, 135};  // cleared before a redraw

// The thumb is the track's row selectedGame x 45 / gameCount + 81.
inline constexpr ScreenBox kScrollTrack{236, 82, 240, 126};
inline constexpr int16_t kThumbBase = 81, kThumbSpan = 45;

inline constexpr ScreenBox kSoundLight{94, 149, 96, 156};
inline constexpr ScreenBox kCamLight{187, 149, 189, 156};

// What the home screen judges a click by. The buttons and switches are
// pictures in the backdrop; only these areas are the program's own.
struct HomeClickAreas {
  MouseArea list, upArrow, scrollTrack, downArrow;
  MouseArea soundSwitch, camSwitch;
  MouseArea playButton, highScoreButton, mainScreenButton, quitButton;
};
inline constexpr HomeClickAreas kHomeHot{
    .list{155, 463, 74, 134}, .upArrow{465, 481, 74, 81},
    .scrollTrack{465, 481, 82, 126}, .downArrow{465, 481, 127, 134},
    .soundSwitch{184, 264, 148, 157}, .camSwitch{370, 447, 148, 157},
    .playButton{141, 205, 163, 176}, .highScoreButton{227, 313, 163, 176},
    .mainScreenButton{323, 409, 163, 176}, .quitButton{427, 491, 163, 176},
};

// The pointer's window on the home screen and on the name entry page.
inline constexpr MouseArea kHomePointerArea{10, 610, 4, 182};
inline constexpr MousePlace kHomePointerStart{432, 178};

// Colours the home screen draws with; their levels are the selection
// screen's palette in data/screen_colours.h.
inline constexpr int16_t kHomeBackground = 1;  // the list area, and the lights when off
inline constexpr int16_t kLightOnColour = 2, kLightOffColour = 1;
inline constexpr int16_t kTitleColour = 3, kSelectedTitleColour = 5;
inline constexpr int16_t kTrackColour = 3, kThumbColour = 5;

// --- the panels ------------------------------------------------------------------
// Every panel saves and covers this box, filled and outlined, with the
// program's title and the maker's lines.
inline constexpr ScreenBox kPanelBox{13, 4, 304, 195};
inline constexpr TextPlace kPanelTitle{9, 16}, kMakerLinePlace{178, 12}, kMakerAddressPlace{186, 5};

// Palette entry 1 while a panel is open, and what it becomes when one closes.
// The closing colour is not the selection screen's own entry 1: the list area
// and the dark lights keep it until the selection screen is drawn afresh.
inline constexpr int16_t kPanelFillColour = 1;
inline constexpr int16_t kPanelOutlineColour = 5;
inline constexpr int16_t kPanelTextColour = 5;
inline constexpr int16_t kPanelTitleColour = 3;
inline constexpr int16_t kPanelButtonFaceColour = 4;
inline constexpr PaletteLevels kPanelOpen{55, 55, 45};
inline constexpr PaletteLevels kPanelClosed{56, 57, 32};

// A page is 16 text lines: line k (1..16) at text row 8 k + 15, column 4, in
// the band of rows 8 k + 14 .. 8 k + 24.
inline constexpr int16_t kLinesPerPage = 16;
inline constexpr int16_t kPageLineColumn = 4;
inline constexpr int16_t pageLineRow(int line) { return static_cast<int16_t>(8 * line + 15); }
inline constexpr ScreenBox pageLineBand(int line) {
  return {14, static_cast<int16_t>(8 * line + 14), 303, static_cast<int16_t>(8 * line + 24)};
}
inline constexpr TextPlace kPageNumber{8, 36};

// A panel's button: its box (outline and face), where its label goes, and
// the area its clicks are judged by. Hot areas are a pixel or two off the
// drawn boxes; they are what the player's clicks have always been judged by.
struct PanelButton {
  ScreenBox box;
  TextPlace label;
  MouseArea hot;
};

// The paged panels' bottom buttons.
inline constexpr PanelButton kPanelBack{{74, 158, 99, 170}, {162, 11}, {146, 194, 158, 170}};
inline constexpr PanelButton kPanelMain{{107, 158, 203, 170}, {162, 15}, {212, 402, 158, 170}};
inline constexpr PanelButton kPanelForward{{211, 158, 236, 170}, {162, 28}, {420, 468, 158, 170}};

// The quit panel's two buttons, both answered in mouse rows 100..112.
inline constexpr PanelButton kYesButton{{46, 100, 139, 112}, {104, 8}, {90, 274, 100, 112}};
inline constexpr PanelButton kNoButton{{172, 100, 265, 112}, {104, 23}, {342, 526, 100, 112}};

// The high-score panel's Clear button, in the panel's top-right corner. Once
// it reads "Again" the pointer counts as still on it within a slightly larger
// area.
inline constexpr PanelButton kClearButton{
    {262, 4, 304, 14}, {7, 34}, {526, kMouseHighest, kMouseLowest, 13}};
inline constexpr MouseArea kAgainHot{524, kMouseHighest, kMouseLowest, 14};
inline constexpr ScreenBox kScoreEntryArea{24, 54, 288, 145};  // the ten entries of a table's page

// --- the name entry page ---------------------------------------------------------
// A listing page shown over the whole screen, with a name box at the bottom.
inline constexpr PanelButton kNameBox{{74, 158, 236, 170}, {162, 12}, {146, 468, 159, 170}};
// The edited line's columns: game code, name, and the rest.
inline constexpr int16_t kCodeColumn = 4, kNameColumn = 10, kRestColumn = 17;

inline constexpr int16_t kNamePageColour = 1, kNameColour = 2, kNameHighlightColour = 3;
inline constexpr int16_t kNameScreenColour = 5;
inline constexpr PaletteLevels kNameScreenLevels{16, 16, 16};
inline constexpr PaletteLevels kNameLevels{1, 47, 1};
inline constexpr PaletteLevels kNameHighlightLevels{1, 35, 1};
inline constexpr PaletteLevels kNameBoxFaceLevels{48, 48, 48};
