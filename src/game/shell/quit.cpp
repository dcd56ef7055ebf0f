// The home screen's "really quit?" panel. Confirming ends the program from
// here; declining puts the home screen back exactly as it was.
//
// - Keys typed before the panel appeared are dropped: only a fresh key
//   answers it. "y", "Y" and Escape quit; every other key declines.
// - A click answers only on one of the two buttons.
#include <string>

#include "machine/platform.h"
#include "game/shell/game_state.h"
#include "game/shell/keys.h"
#include "game/shell/panel_frame.h"
#include "game/shell/shell.h"

namespace {

constexpr int16_t kAskTone1 = 2200, kAskTone2 = 2400, kAskToneTicks = 1;

void drawButton(const PanelButton& button, const char* label) {
  drawPanelButton(button.box);
  drawText(button.label, label, kPanelTextColour);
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
  const ClickWait question;
  openHomePanel();
  drawText(60, 13, " Do you really", kPanelTextColour);
  drawText(70, 13, "want to quit?", kPanelTextColour);
  drawText(138, 7, "Press [y] or [Esc] to quit.", kPanelTextColour);
  drawText(147, 8, "Any other key to go back.", kPanelTextColour);
  drawButton(kYesButton, "Yes, Quit ");
  drawButton(kNoButton, "No, Go Back");

  if (gs.soundOn) {
    speakerTone(kAskTone1, kAskToneTicks);
    speakerTone(kAskTone2, kAskToneTicks);
  }
  mouseShow();
  flushKeys();

  for (;;) {
    const auto [key, pressed] = readKeyAndPress();
    if (pressed) {
      if (kYesButton.hot.contains(gs.mouseX, gs.mouseY)) quit();
      if (kNoButton.hot.contains(gs.mouseX, gs.mouseY)) return decline();
    }
    if (key == "y" || key == "Y" || key == kEscape) quit();
    if (!key.empty()) return decline();
  }
}
