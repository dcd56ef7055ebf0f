// Starting a test machine the way every rig does, and reading its screen.
//
//   freshMachine(host);   // fresh game state and machine, `host` installed
//   switchOn(host);       // the same, then the 320x200 mode and the mouse driver reset
//   EXPECT_EQ(screenPixel(7, 5), 20);
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"
#include "shell/game_state.h"

// A fresh game state and machine state, with `host` as the machine. The
// caller uninstalls it (setBackend(nullptr)) before it goes away.
inline void freshMachine(Backend& host) {
  resetGameState();
  machine::resetMachine();
  setBackend(&host);
}

// A fresh machine as the game finds it after start-up: graphics mode on and
// the mouse driver reset, its answer kept in gs.mousePresent.
inline void switchOn(Backend& host) {
  freshMachine(host);
  enterGraphicsMode();
  gs.mousePresent = mouseReset();
}

// Colour index of a screen pixel.
inline int screenPixel(int x, int y) { return machine::screenPixels()[y * kScreenWidth + x]; }
