// The home screen's "really quit?" panel. Confirming ends the program from
// here; declining puts the home screen back exactly as it was.
//
// - Keys typed before the panel appeared are dropped: only a fresh key
//   answers it. "y", "Y" and Escape quit; every other key declines.
// - A click answers only on one of the two buttons.
#include <string>

#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/keys.h"
#include "shell/panel_frame.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kButtonTop = 100, kButtonBottom = 112;
constexpr int16_t kYesLeft = 46, kYesRight = 139;
constexpr int16_t kNoLeft = 172, kNoRight = 265;
constexpr int16_t kLabelRow = 104, kYesColumn = 8, kNoColumn = 23;
// Hot areas in mouse units.
constexpr int16_t kYesHotLeft = 90, kYesHotRight = 274;
constexpr int16_t kNoHotLeft = 342, kNoHotRight = 526;

constexpr int16_t kAskTone1 = 2200, kAskTone2 = 2400, kAskToneTicks = 1;

void drawButton(int16_t left, int16_t right, int16_t column, const char* label) {
  fillBox(left, kButtonTop, right, kButtonBottom, kPanelOutlineColour);
  fillBox(left + 1, kButtonTop + 1, right - 1, kButtonBottom - 1, kButtonFaceColour);
  drawText(kLabelRow, column, label, kPanelTextColour);
}

[[noreturn]] void quit() {
  mouseHide();
  leaveGraphicsMode();
  endProgram(0);
}

void decline() {
  closeHomePanel();
}

}  // namespace

void confirmQuit() {
  openHomePanel();
  drawText(60, 13, " Do you really", kPanelTextColour);
  drawText(70, 13, "want to quit?", kPanelTextColour);
  drawText(138, 7, "Press [y] or [Esc] to quit.", kPanelTextColour);
  drawText(147, 8, "Any other key to go back.", kPanelTextColour);
  drawButton(kYesLeft, kYesRight, kYesColumn, "Yes, Quit ");
  drawButton(kNoLeft, kNoRight, kNoColumn, "No, Go Back");

  if (gs.soundOn) {
    speakerTone(kAskTone1, kAskToneTicks);
    speakerTone(kAskTone2, kAskToneTicks);
  }
  mouseShow();
  flushKeys();

  for (;;) {
    const std::string key = readKey();
    int16_t down = 0, presses = 0;
    mousePresses(kLeftButton, down, presses, gs.mouseX, gs.mouseY);
    if (presses > 0 && gs.mouseY >= kButtonTop && gs.mouseY <= kButtonBottom) {
      if (gs.mouseX >= kYesHotLeft && gs.mouseX <= kYesHotRight) quit();
      if (gs.mouseX >= kNoHotLeft && gs.mouseX <= kNoHotRight) return decline();
    }
    if (key == "y" || key == "Y" || key == kEscape) quit();
    if (!key.empty()) return decline();
  }
}
