// The pause: the picture hidden, the pointer down among the Sound, CAM and
// Close Game buttons until it is pushed into their top-left corner.
#include <cstdint>
#include <string>

#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/shell/game_state.h"
#include "game/shell/keys.h"
#include "game/shell/shell.h"

namespace {

constexpr int16_t kSwitchOffHz = 1500, kSwitchOnHz = 2200;
constexpr int16_t kCloseHz1 = 2200, kCloseHz2 = 2400, kCancelHz = 150;

void clearMessageLine() { fillBox(kMessageLine, kBackground); }

// Off, a mark takes the button face's colour.
void drawMark(const ScreenBox& button, bool lit) {
  const ScreenBox mark = onMark(button);
  mouseHide();
  drawLine(mark.left, mark.top, mark.right, mark.bottom, lit ? kMarkLitColour : kButtonFaceColour);
  mouseShow();
}

// `heard`: whether the switch's tone sounds, decided before it flips.
void flipSwitch(int16_t& on, const ScreenBox& button, bool heard) {
  clearMessageLine();
  if (on) {
    if (heard) speakerTone(kSwitchOffHz, 1);
    drawMark(button, false);
    on = 0;
  } else {
    if (heard) speakerTone(kSwitchOnHz, 1);
    drawMark(button, true);
    on = kTrue;
  }
}

// The Sound switch always confirms switching on (2200 Hz) even though sound
// was off; switching off sounds 1500 Hz while it is still on.
void toggleSound() { flipSwitch(gs.soundOn, kSoundButton, true); }
void toggleCam() { flipSwitch(gs.camOn, kCamButton, gs.soundOn != 0); }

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
    if (gs.mouseY < kCloseGameButtonHot.yMin || gs.mouseY > kCloseGameButtonHot.yMax) {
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
  confinePointer(kButtonPointerArea, kPauseStart);
  setHandPointer();
  fillBox(kPictureArea, kBackground);
  drawText(82, 8, "Game Paused...", kMessageColour);

  int16_t buttons = 0, presses = 0;
  for (;;) {
    mouseState(gs.mouseX, gs.mouseY, buttons);
    if (gs.mouseX == kResumeCorner.x && gs.mouseY == kResumeCorner.y) {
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

    if (kSoundButtonHot.contains(gs.mouseX, gs.mouseY)) {
      toggleSound();
    } else if (kCamButtonHot.contains(gs.mouseX, gs.mouseY)) {
      toggleCam();
    } else if (kCloseGameButtonHot.contains(gs.mouseX, gs.mouseY)) {
      if (closeGameConfirmed()) {
        // The track from the marker down to the end of the first band.
        fillBox(kTrackLeft, static_cast<int16_t>(gs.markerPos + kMarkerTopOffset), kTrackRight,
                kFirstEndBand, kBackground);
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

  putBlock(kPictureArea, gs.imageBlock());
  confinePointer(kPicturePointerArea, kResumePlace);
  setLensPointer();
}
