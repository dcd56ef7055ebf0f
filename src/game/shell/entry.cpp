/*
 * Runs the program once from a fresh state and hands back its exit status. The game screens open
 * only when a mouse is found and at least one game was catalogued.
 */
#include "game/data/data.h"
#include "machine/host.h"
#include "machine/platform.h"
#include "game/shell/game_state.h"
#include "game/shell/keys.h"
#include "game/shell/shell.h"
#include "game/shell/waits.h"

namespace {

// The blips sound whatever the sound switch says: it is not set yet.
void noMousePath() {
  threeBlips();
  drawText(74, 6, "Snap-Hit requires a mouse...", 15);
  drawText(84, 6, "      ...no mouse was found!", 15);
  drawText(104, 6, "   Press any key to exit.   ", 15);
  waitForKey();
}

}  // namespace

// The handler in programMainChoosing only returns the status, so graphics mode has to be left
// before this is called.
void endProgram(int status) { throw ProgramExit{status}; }

int programMainChoosing(const std::string& chosenFile) {
  try {
    resetGameState();
    // Set after the reset, which would empty it.
    gs.chosenFile = chosenFile;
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

int programMain() { return programMainChoosing({}); }
