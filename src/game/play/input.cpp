// The player's input during play: the pause corner, Escape, and a click
// judged against the region map.
//
// - The hit test looks at the 3x3 cells around the click (columns outer,
//   rows inner) and stops at the first cell of an asked region.
// - Region numbers go to the mask test as unsigned 16-bit: a map byte 0
//   (region -1) becomes 65535 and, like every region of 72 or more, lies past
//   the mask and never hits.
#include <cstdint>

#include "game/panel/panel.h"
#include "game/play/clue_mask.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "game/shell/game_state.h"
#include "game/shell/keys.h"

namespace {

bool clickHits(int px, int py) {
  for (int cx = px - 1; cx <= px + 1; ++cx)
    for (int cy = py - 1; cy <= py + 1; ++cy)
      if (onAskedRegion(cx, cy)) return true;
  return false;
}

}  // namespace

bool onAskedRegion(int x, int y) {
  if (x < 0 || x >= kPictureWidth || y < 0 || y >= kPictureHeight) return false;
  const int region = gs.regionMap[y * kPictureWidth + x] - 1;
  return bitIsSet(gs.clueMask[gs.activeClues[gs.currentClue]], static_cast<uint16_t>(region)) != 0;
}

void handleInput() {
  if (gs.gameOver == -1) return;
  int16_t buttons = 0;
  mouseState(gs.mouseX, gs.mouseY, buttons);
  if (gs.mouseX == kPauseCorner.x && gs.mouseY == kPauseCorner.y) {
    pauseGame();
    return;
  }
  const std::string key = readKey();
  if (key == kEscape) {
    confirmQuitGame();
    return;
  }
  int16_t presses = 0;
  mousePresses(kLeftButton, buttons, presses, gs.mouseX, gs.mouseY);
  if (presses == 0) return;
  gs.mouseY = static_cast<int16_t>(pictureY(gs.mouseY));
  gs.mouseX = static_cast<int16_t>(pictureX(gs.mouseX));
  if (clickHits(gs.mouseX, gs.mouseY))
    registerHit();
  else
    registerMiss();
}
