// A played screen of the tiny fixture game set up in the game state without
// any file (setUpBoxScreen, askClue), for calling game-play procedures one
// at a time on the rig, started as kPlaying.
#pragma once

#include <cstdint>

#include "machine/platform.h"
#include "game/shell/game_state.h"
#include "support/fixtures.h"
#include "support/rig.h"

// How the game-play tests start the machine: at tick 1000 (the game reads
// nothing into an early zero), with room for whole games.
inline const RigSetup kPlaying{.maxTicks = 199000, .startTick = 1000};

// The playable overlay with corner pixels that show where the panel
// picture lands.
inline OverlaySource playableOverlay() {
  OverlaySource o = fixtures::playableOverlay();
  o.panel[0] = 7;
  o.panel[149 * 100 + 99] = 5;
  o.panel[149 * 100 + 98] = 4;
  return o;
}

// A played screen in the game state, without any file: the six boxes of the
// tiny fixture game (box k is region k and clue k), its picture in
// imageBuffer, all six clues active on level 0, screen 1, the first game's
// play fields as playGame leaves them before the first clue.
inline void setUpBoxScreen(int16_t screen = 1) {
  const ScreenSource s = fixtures::tinyScreen(screen);
  gs.regionMap = s.regionMap;
  for (int k = 0; k < 76; ++k) {
    gs.clueMask[k] = s.clueMask[k];
    gs.cluePointX[k] = s.pointX[k];
    gs.cluePointY[k] = s.pointY[k];
    for (int level = 0; level < 4; ++level) gs.clueText[level][k] = s.clueText[k][level];
  }
  gs.imageBuffer[1] = 200 * 8;
  gs.imageBuffer[2] = 150;
  auto block = gs.imageBlock();
  for (int i = 0; i < 200 * 150; ++i) block[4 + i] = s.picture[i];
  gs.activeClueCount = fixtures::kBoxCount;
  for (int k = 0; k < fixtures::kBoxCount; ++k) gs.activeClues[k] = static_cast<int16_t>(k);
  gs.screenNumber = screen;
  gs.screenCount = 3;
  gs.level = 0;
  gs.fourLevelGame = -1;
  gs.cluesPerLevel = 5;
  gs.pinsLeft = 3;
  gs.speedLevel = 2;
  gs.stepTickCount = 1;
  gs.soundOn = -1;
  gs.gameOver = 0;
  gs.markerColour = 9;
  // The track free from row 18 to 148, with the frame's end band at 149.
  fillBox(303, 18, 312, 148, 1);
  fillBox(303, 149, 312, 149, 2);
  seedRandom(7);
}

// The pixel at screen (x, y) as promptBoxSave holds the prompt box
// (214,160)-(312,194): 99 pixels a row after the block's two words.
inline int savedPromptPixel(int x, int y) { return gs.promptBlock()[4 + (y - 160) * 99 + (x - 214)]; }

// Asks clue `k` (a box) as if nextClue had picked it: marker at the top.
inline void askClue(int16_t k, int16_t clueNumber = 1) {
  gs.currentClue = k;
  gs.clueNumber = clueNumber;
  gs.markerPos = 18;
  fillBox(305, 36, 310, 46, gs.markerColour);
  gs.lastStepTick = tickCount();
}
