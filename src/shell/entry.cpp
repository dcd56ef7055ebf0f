#include "data/data.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/shell.h"

namespace {

// Three short 2000 Hz beeps with a two-tick gap after each; they sound
// whatever the sound switch says (it is not set yet).
void beepThreeTimes() {
  for (int i = 0; i < 3; ++i) {
    speakerTone(2000, 2);
    const int32_t start = tickCount();
    while (tickCount() < start + 2) {
    }
  }
}

void waitForAnyKey() {
  while (readKey().empty()) {
  }
}

void noMousePath() {
  beepThreeTimes();
  drawText(74, 6, "Snap-Hit requires a mouse...", 15);
  drawText(84, 6, "      ...no mouse was found!", 15);
  drawText(104, 6, "   Press any key to exit.   ", 15);
  waitForAnyKey();
}

}  // namespace

void endProgram(int status) { throw ProgramExit{status}; }

int programMain() {
  try {
    resetGameState();
    enterGraphicsMode();
    gs.mousePresent = mouseReset();
    if (gs.mousePresent == -1) {
      scanGameFiles();
      if (gs.gameCount > 0) gameSelectionScreen();
    } else {
      noMousePath();
    }
    leaveGraphicsMode();
    return 0;
  } catch (const ProgramExit& e) {
    return e.status;
  }
}
