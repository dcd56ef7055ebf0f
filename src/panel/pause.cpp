// The pause: the picture hidden, the pointer down among the Sound, CAM and
// Close Game buttons until it is pushed into their top-left corner.
#include <cstdint>
#include <string>

#include "panel/panel.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/keys.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kTrue = -1;
constexpr int16_t kBackground = 1;
constexpr int16_t kMessageColour = 15;

constexpr int16_t kPictureLeft = 7, kPictureTop = 5, kPictureRight = 206, kPictureBottom = 154;
constexpr int16_t kMessageLeft = 7, kMessageTop = 93, kMessageRight = 206, kMessageBottom = 104;

// Pointer ranges (mouse units): the buttons while paused, the picture in play.
constexpr int16_t kPauseXMin = 434, kPauseXMax = 598, kPauseYMin = 161, kPauseYMax = 178;
constexpr int16_t kPauseStartX = 435, kPauseStartY = 162;
constexpr int16_t kPlayXMin = 12, kPlayXMax = 410, kPlayYMin = 5, kPlayYMax = 154;
// One row above the corner that pauses, so the game does not pause again.
constexpr int16_t kResumeX = 410, kResumeY = 153;

// Hot areas of the three buttons (mouse units).
constexpr int16_t kSwitchRowTop = 161, kSwitchRowBottom = 170;
constexpr int16_t kSoundXMin = 436, kSoundXMax = 529;
constexpr int16_t kCamXMin = 548;
constexpr int16_t kCloseRowTop = 172, kCloseRowBottom = 181;
constexpr int16_t kCloseXMin = 436;

// On-marks: lit in colour 3, off in the button face colour 8.
constexpr int16_t kMarkOn = 3, kMarkOff = 8;
constexpr int16_t kSoundMarkX = 220, kCamMarkX = 277, kMarkTop = 162, kMarkBottom = 169;

constexpr int16_t kSwitchOffHz = 1500, kSwitchOnHz = 2200;
constexpr int16_t kCloseHz1 = 2200, kCloseHz2 = 2400, kCancelHz = 150;

// The track from the marker down to the end of the first band.
constexpr int16_t kTrackLeft = 303, kTrackRight = 312, kTrackBottom = 149, kTrackOffset = 18;

void clearMessageLine() {
  fillBox(kMessageLeft, kMessageTop, kMessageRight, kMessageBottom, kBackground);
}

void drawMark(int16_t x, int16_t colour) {
  mouseHide();
  drawLine(x, kMarkTop, x, kMarkBottom, colour);
  mouseShow();
}

// - The Sound switch always confirms switching on (2200 Hz) even though
//   sound was off; switching off sounds 1500 Hz while it is still on.
void toggleSound() {
  clearMessageLine();
  if (gs.soundOn) {
    speakerTone(kSwitchOffHz, 1);
    drawMark(kSoundMarkX, kMarkOff);
    gs.soundOn = 0;
  } else {
    speakerTone(kSwitchOnHz, 1);
    drawMark(kSoundMarkX, kMarkOn);
    gs.soundOn = kTrue;
  }
}

void toggleCam() {
  clearMessageLine();
  if (gs.camOn) {
    if (gs.soundOn) speakerTone(kSwitchOffHz, 1);
    drawMark(kCamMarkX, kMarkOff);
    gs.camOn = 0;
  } else {
    if (gs.soundOn) speakerTone(kSwitchOnHz, 1);
    drawMark(kCamMarkX, kMarkOn);
    gs.camOn = kTrue;
  }
}

// The second click (or Escape) of Close Game; false when the pointer left
// the button's rows first.
bool closeGameConfirmed() {
  if (gs.soundOn) {
    speakerTone(kCloseHz1, 1);
    speakerTone(kCloseHz2, 1);
  }
  clearMessageLine();
  drawText(98, 5, "Click again to quit.", kMessageColour);
  int16_t buttons = 0, presses = 0;
  for (;;) {
    mouseState(gs.mouseX, gs.mouseY, buttons);
    if (gs.mouseY < kCloseRowTop || gs.mouseY > kCloseRowBottom) {
      if (gs.soundOn) speakerTone(kCancelHz, 1);
      clearMessageLine();
      return false;
    }
    // The key is read even when a press came, so none is left for the
    // home screen.
    mousePresses(kLeftButton, buttons, presses, gs.mouseX, gs.mouseY);
    const std::string key = readKey();
    if (presses > 0 || key == kEscape) return true;
  }
}

}  // namespace

void pauseGame() {
  mouseLimitX(kPauseXMin, kPauseXMax);
  mouseLimitY(kPauseYMin, kPauseYMax);
  mouseSetPosition(kPauseStartX, kPauseStartY);
  setHandPointer();
  fillBox(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom, kBackground);
  drawText(82, 8, "Game Paused...", kMessageColour);

  int16_t buttons = 0, presses = 0;
  for (;;) {
    mouseState(gs.mouseX, gs.mouseY, buttons);
    if (gs.mouseX == kPauseXMin && gs.mouseY == kPauseYMin) {
      flushKeys();
      break;
    }
    if (readKey() == kEscape) {
      // Whatever the answer, the pause ends.
      confirmQuitGame();
      break;
    }
    mousePresses(kLeftButton, buttons, presses, gs.mouseX, gs.mouseY);
    if (presses == 0) continue;

    const bool switchRow = gs.mouseY >= kSwitchRowTop && gs.mouseY <= kSwitchRowBottom;
    if (switchRow && gs.mouseX >= kSoundXMin && gs.mouseX <= kSoundXMax) {
      toggleSound();
    } else if (switchRow && gs.mouseX >= kCamXMin) {
      toggleCam();
    } else if (gs.mouseY >= kCloseRowTop && gs.mouseY <= kCloseRowBottom &&
               gs.mouseX >= kCloseXMin) {
      if (closeGameConfirmed()) {
        fillBox(kTrackLeft, static_cast<int16_t>(gs.markerPos + kTrackOffset), kTrackRight,
                kTrackBottom, kBackground);
        gs.gameOver = kTrue;
        mouseHide();
        return;  // the picture area stays blank
      }
    }
  }

  // A press still pending here was made on the pause screen (in the resume
  // corner, or during the quit question); judged after resuming, it would
  // count as a miss off the picture.
  int16_t pendingX = 0, pendingY = 0;
  mousePresses(kLeftButton, buttons, presses, pendingX, pendingY);

  putBlock(kPictureLeft, kPictureTop, gs.imageBlock());
  mouseLimitX(kPlayXMin, kPlayXMax);
  mouseLimitY(kPlayYMin, kPlayYMax);
  mouseSetPosition(kResumeX, kResumeY);
  setLensPointer();
}
