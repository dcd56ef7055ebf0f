// The in-game quit question and the click-to-go-on wait shared by every
// message that ends with the "Click to" box.
#include <cstdint>
#include <string>

#include "panel/panel.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/keys.h"
#include "shell/shell.h"
#include "shell/waits.h"

namespace {

constexpr int16_t kTrue = -1;

// Prompt box and its two words.
constexpr int16_t kPromptLeft = 214, kPromptTop = 160, kPromptRight = 312, kPromptBottom = 194;
constexpr int16_t kPromptColour = 14;
constexpr int16_t kWordColour = 15;
constexpr int16_t kFirstWordRow = 168, kSecondWordRow = 177, kWordColumn = 30;

// Where the pointer waits (mouse units) and where it is put when it is away.
constexpr int16_t kWaitXMin = 434, kWaitXMax = 598, kWaitYMin = 161, kWaitYMax = 178;
constexpr int16_t kWaitStartX = 434, kWaitStartY = 178;

// Blink: starts after kBlinkDelay ticks; normal for 28 ticks, dark for 3.
constexpr int32_t kBlinkDelay = 90;
constexpr int32_t kLitTicks = 27;   // leaves "normal" once more than this has passed
constexpr int32_t kDarkTicks = 2;   // leaves "dark" once more than this has passed
constexpr int16_t kClickHz = 50;
struct Level3 {
  int16_t r, g, b;
};
constexpr Level3 kPromptNormal{18, 28, 14};
constexpr Level3 kPromptDark{6, 15, 9};

// The question covers the picture.
constexpr int16_t kPictureLeft = 7, kPictureTop = 5, kPictureRight = 206, kPictureBottom = 154;
constexpr int16_t kBackground = 1;
constexpr int16_t kQuestionColour = 15;

// Returns true when the player answered Escape (the game is then over, the
// picture area blank and the pointer hidden).
bool askQuitQuestion() {
  if (gs.soundOn) {
    speakerTone(2200, 1);
    speakerTone(2400, 1);
  }
  mouseHide();
  fillBox(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom, kBackground);
  drawText(64, 8, "Do you really", kQuestionColour);
  drawText(73, 8, "want to quit?", kQuestionColour);
  drawText(91, 3, " Press [Esc] to quit.", kQuestionColour);
  drawText(100, 3, "Any other key to go on.", kQuestionColour);
  flushKeys();
  if (waitForKey() == kEscape) {
    gs.gameOver = kTrue;
    return true;
  }
  putBlock(kPictureLeft, kPictureTop, gs.imageBlock());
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
  int16_t buttons = 0, presses = 0;
  flushKeys();
  mousePresses(kLeftButton, buttons, presses, gs.mouseX, gs.mouseY);
  mouseState(gs.mouseX, gs.mouseY, buttons);
  if (gs.mouseX < kWaitXMin || gs.mouseY < kWaitYMin) {
    mouseLimitX(kWaitXMin, kWaitXMax);
    mouseLimitY(kWaitYMin, kWaitYMax);
    mouseSetPosition(kWaitStartX, kWaitStartY);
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
        setPaletteEntry(kPromptColour, kPromptDark.r, kPromptDark.g, kPromptDark.b);
        lit = false;
        lastBlink = tickCount();
      } else if (!lit && ticksPassed(now, lastBlink, kDarkTicks)) {
        setPaletteEntry(kPromptColour, kPromptNormal.r, kPromptNormal.g, kPromptNormal.b);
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

void showPrompt(const std::string& secondWord) {
  fillBox(kPromptLeft, kPromptTop, kPromptRight, kPromptBottom, kPromptColour);
  drawText(kFirstWordRow, kWordColumn, "Click to", kWordColour);
  drawText(kSecondWordRow, kWordColumn, secondWord, kWordColour);
  waitForClick();
}
