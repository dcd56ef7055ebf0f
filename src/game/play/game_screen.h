// The game screen: where everything on it stands and the colours that have a
// fixed role on it. The frame is drawn once a game (data/game_frame.cpp);
// play, the status panel, the prompts and the end of the game draw into the
// places named here.
#pragma once

#include <cstdint>

#include "game/shell/places.h"

// --- the picture ---------------------------------------------------------------
// The screen's picture, 200 x 150 pixels, and the region map that matches it
// cell for cell.
inline constexpr ScreenBox kPictureArea{7, 5, 206, 154};
inline constexpr int kPictureWidth = 200, kPictureHeight = 150;

// Mouse units to picture coordinates and back. x floors, and counts from the
// column just left of the picture area: clicks and the CAM assist have always
// been reckoned so.
inline constexpr int pictureX(int mouseX) {
  const int half = mouseX >= 0 ? mouseX / 2 : -((1 - mouseX) / 2);
  return half - 6;
}
inline constexpr int pictureY(int mouseY) { return mouseY - 5; }
inline constexpr int mouseXOfPicture(int x) { return 2 * x + 13; }
inline constexpr int mouseYOfPicture(int y) { return y + 5; }

// While clues are asked the pointer stays over the picture; pushing it into
// the area's bottom-right corner pauses the game.
inline constexpr MouseArea kPicturePointerArea{12, 410, 5, 154};
inline constexpr MousePlace kPlayStart{214, 78};
inline constexpr MousePlace kPauseCorner{kPicturePointerArea.xMax, kPicturePointerArea.yMax};
// One row above the pause corner, so that the game does not pause again.
inline constexpr MousePlace kResumePlace{kPauseCorner.x, kPauseCorner.y - 1};

// The pause's "Click again to quit." and its other messages stand here, inside
// the picture area.
inline constexpr ScreenBox kMessageLine{7, 93, 206, 104};

// --- under the picture -----------------------------------------------------------
// Clue, level and end-of-game texts, centred on text column 14.
inline constexpr ScreenBox kTextBox{7, 160, 206, 194};
inline constexpr int16_t kTextCentreColumn = 14;

// The "Click to" box. While clues are asked it shows the Sound, CAM and Close
// Game buttons instead, which promptBoxSave holds.
inline constexpr ScreenBox kPromptBox{214, 160, 312, 194};
inline constexpr TextPlace kPromptFirstWord{168, 30}, kPromptSecondWord{177, 30};
inline constexpr ScreenBox kSoundButton{219, 161, 266, 170};
inline constexpr ScreenBox kCamButton{276, 161, 306, 170};
inline constexpr ScreenBox kCloseGameButton{219, 172, 306, 181};

// A switch's on-mark: the column just inside its button's left edge.
inline constexpr ScreenBox onMark(const ScreenBox& button) {
  return {static_cast<int16_t>(button.left + 1), static_cast<int16_t>(button.top + 1),
          static_cast<int16_t>(button.left + 1), static_cast<int16_t>(button.bottom - 1)};
}

// The pointer among the buttons (the pause) and on the prompt (the wait for a
// click); pushing it into the area's top-left corner ends the pause.
inline constexpr MouseArea kButtonPointerArea{434, 598, 161, 178};
inline constexpr MousePlace kPauseStart{435, 162};
inline constexpr MousePlace kPromptStart{434, 178};
inline constexpr MousePlace kResumeCorner{kButtonPointerArea.xMin, kButtonPointerArea.yMin};

// What the pause judges its clicks by.
inline constexpr MouseArea kSoundButtonHot{436, 529, 161, 170};
inline constexpr MouseArea kCamButtonHot{548, kMouseHighest, 161, 170};
inline constexpr MouseArea kCloseGameButtonHot{436, kMouseHighest, 172, 181};

// --- the side panel ------------------------------------------------------------
inline constexpr ScreenPoint kSidePanelCorner{214, 5};  // where its picture goes
inline constexpr int16_t kDialPivotX = 251, kSpeedDialPivotY = 44, kSkillDialPivotY = 104;
inline constexpr int16_t kNeedleLength = 22;
inline constexpr int16_t kNeedleColour = 1, kSpeedDialFaceColour = 4, kSkillDialFaceColour = 5;
// The counter's digits are drawn over its dark face, and rubbed out in it.
inline constexpr TextPlace kScoreCounter{138, 30};
inline constexpr int16_t kCounterDigitColour = 8, kCounterFaceColour = 2;

// Pins: pin k (from 1) stands at x 212 + 9 k, its circles centred on these rows.
inline constexpr int16_t kPinBaseX = 212, kPinSpacing = 9;
inline constexpr int16_t kPinHeadY = 186, kPinFootY = 191;
inline constexpr int16_t pinX(int pin) { return static_cast<int16_t>(kPinBaseX + kPinSpacing * pin); }

// --- the time track --------------------------------------------------------------
// The column x 303..312 from row 18 down; it is free wherever it has the
// background colour. The marker fills rows markerPos + 18 .. markerPos + 28
// of its middle, and starts each clue at markerPos 18.
inline constexpr int16_t kTrackLeft = 303, kTrackRight = 312, kTrackTop = 18;
inline constexpr int16_t kMarkerLeft = 305, kMarkerRight = 310;
inline constexpr int16_t kMarkerTopOffset = 18, kMarkerBottomOffset = 28;
inline constexpr int16_t kMarkerStartPos = 18;
// Bands across the track are 4 rows high. The end mark of clue c on screen s
// has its top row at 152 - 4 (s + c); the band of screen k, paid out at the
// end of the game, is rows 148 - 4k .. 151 - 4k. The frame draws one band of
// a single row, at 149.
inline constexpr int16_t kBandRows = 4;
inline constexpr int16_t kEndMarkBase = 152;
inline constexpr int16_t kScreenBandBase = kEndMarkBase - kBandRows;
inline constexpr int16_t kFirstEndBand = 149;

// --- colours ---------------------------------------------------------------------
// Fixed roles during play. The prompt colour is also the one the end of the
// game flashes.
inline constexpr int16_t kBackground = 1;
inline constexpr int16_t kClueTextColour = 31;
inline constexpr int16_t kFirstMarkerColour = 9, kMarkerColours = 5;  // 9..13
inline constexpr int16_t kStandingPinColour = 15;
inline constexpr int16_t kMessageColour = 15;    // every white text
inline constexpr int16_t kLevelTextColour = 8;   // level texts during play
inline constexpr int16_t kPromptColour = 14;
inline constexpr int16_t kButtonFaceColour = 8;  // also a switch's mark when off
inline constexpr int16_t kMarkLitColour = 3;

// Levels those entries are given while the game runs.
inline constexpr PaletteLevels kPromptNormal{18, 28, 14};
inline constexpr PaletteLevels kPromptDark{6, 15, 9};
inline constexpr PaletteLevels kBackgroundAfterFlash{6, 15, 9};
inline constexpr PaletteLevels kClueTextResting{60, 45, 30};
