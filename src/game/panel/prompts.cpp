// The in-game quit question and the click-to-go-on wait shared by every
// message that ends with the "Click to" box.
#include <cstdint>
#include <string>

#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/shell/game_state.h"
#include "game/shell/keys.h"
#include "game/shell/shell.h"
#include "game/shell/waits.h"

namespace {

// Blink: starts after kBlinkDelay ticks; normal for 28 ticks, dark for 3.
constexpr int32_t kBlinkDelay = 90;
constexpr int32_t kLitTicks = 27;   // leaves "normal" once more than this has passed
constexpr int32_t kDarkTicks = 2;   // leaves "dark" once more than this has passed
constexpr int16_t kClickHz = 50;

// Returns true when the player answered Escape (the game is then over, the
// picture area blank and the pointer hidden).
bool askQuitQuestion() {
  if (gs.soundOn) {
    speakerTone(2200, 1);
    speakerTone(2400, 1);
  }
  mouseHide();
  // The question covers the picture.
  fillBox(kPictureArea, kBackground);
  drawText(64, 8, "Do you really", kMessageColour);
  drawText(73, 8, "want to quit?", kMessageColour);
  drawText(91, 3, " Press [Esc] to quit.", kMessageColour);
  drawText(100, 3, "Any other key to go on.", kMessageColour);
  flushKeys();
  if (waitForKey() == kEscape) {
    gs.gameOver = kTrue;
    return true;
  }
  putBlock(kPictureArea, gs.imageBlock());
  mouseShow();
  return false;
}

}  // namespace

void confirmQuitGame() {
  if (gs.gameOver == kTrue) return;
  askQuitQuestion();
}

// - Presses made before the wait are discarded by the first press query.
// - After a quit answered with Escape the question has already hidden the
//   pointer; hiding it again would leave the driver's counter one short of
//   the shows that follow, so the pointer would never come back.
void waitForClick() {
  const ClickWait clickAnywhere;
  int16_t buttons = 0, presses = 0;
  flushKeys();
  mousePresses(kLeftButton, buttons, presses, gs.mouseX, gs.mouseY);
  mouseState(gs.mouseX, gs.mouseY, buttons);
  // Only a pointer away from the prompt's corner of the screen is moved.
  if (gs.mouseX < kButtonPointerArea.xMin || gs.mouseY < kButtonPointerArea.yMin) {
    confinePointer(kButtonPointerArea, kPromptStart);
    setHandPointer();
  }

  bool lit = false;
  int32_t lastBlink = 0;
  const int32_t t0 = tickCount();
  mouseShow();

  for (;;) {
    mousePresses(kLeftButton, buttons, presses, gs.mouseX, gs.mouseY);

    const int32_t now = tickCount();
    if (ticksPassed(now, t0, kBlinkDelay)) {
      if (lit && ticksPassed(now, lastBlink, kLitTicks)) {
        if (gs.soundOn) speakerTone(kClickHz, 1);
        setPaletteEntry(kPromptColour, kPromptDark);
        lit = false;
        lastBlink = tickCount();
      } else if (!lit && ticksPassed(now, lastBlink, kDarkTicks)) {
        setPaletteEntry(kPromptColour, kPromptNormal);
        lit = true;
        lastBlink = tickCount();
      }
    }

    if (readKey() == kEscape) {
      // Once the game is over Escape just ends the wait.
      if (gs.gameOver != kTrue && askQuitQuestion()) return;
      break;
    }
    if (presses > 0) break;
  }
  mouseHide();
}

void setPromptColour() { setPaletteEntry(kPromptColour, kPromptNormal); }

void drawPromptBox(const std::string& secondWord) {
  fillBox(kPromptBox, kPromptColour);
  drawText(kPromptFirstWord, "Click to", kMessageColour);
  drawText(kPromptSecondWord, secondWord, kMessageColour);
}

void showPrompt(const std::string& secondWord) {
  drawPromptBox(secondWord);
  waitForClick();
}
