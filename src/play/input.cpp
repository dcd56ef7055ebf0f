// The player's input during play: the pause corner, Escape, and a click
// judged against the region map.
//
// - The hit test looks at the 3x3 cells around the click (columns outer,
//   rows inner) and stops at the first cell of an asked region.
// - Region numbers go to the mask test as unsigned 16-bit: a map byte 0
//   (region -1) becomes 65535 and, like every region of 72 or more, lies past
//   the mask and never hits.
#include <cstdint>

#include "panel/panel.h"
#include "platform/platform.h"
#include "play/play.h"
#include "shell/game_state.h"
#include "shell/keys.h"

namespace {

constexpr int16_t kPauseCornerX = 410;  // bottom-right of the pointer's range
constexpr int16_t kPauseCornerY = 154;
constexpr int kMapWidth = 200;
constexpr int kMapHeight = 150;

bool clickHits(int px, int py) {
  const int k = gs.activeClues[gs.currentClue];
  for (int cx = px - 1; cx <= px + 1; ++cx) {
    for (int cy = py - 1; cy <= py + 1; ++cy) {
      if (cx < 0 || cx >= kMapWidth || cy < 0 || cy >= kMapHeight) continue;
      const int region = gs.regionMap[cy * kMapWidth + cx] - 1;
      if (bitIsSet(gs.clueMask[k], static_cast<uint16_t>(region)) != 0) return true;
    }
  }
  return false;
}

// Mouse units to picture coordinates; x floors.
int16_t pictureX(int16_t mouseX) {
  const int half = mouseX >= 0 ? mouseX / 2 : -((1 - mouseX) / 2);
  return static_cast<int16_t>(half - 6);
}

}  // namespace

void handleInput() {
  if (gs.gameOver == -1) return;
  int16_t buttons = 0;
  mouseState(gs.mouseX, gs.mouseY, buttons);
  if (gs.mouseX == kPauseCornerX && gs.mouseY == kPauseCornerY) {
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
  gs.mouseY = static_cast<int16_t>(gs.mouseY - 5);
  gs.mouseX = pictureX(gs.mouseX);
  if (clickHits(gs.mouseX, gs.mouseY))
    registerHit();
  else
    registerMiss();
}
