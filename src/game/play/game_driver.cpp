// One game from its start tones to its end, and the play loop that shares
// the machine between the dials, the time marker and the player's input.
//
// - One job per pass: the dials (every 9 ticks) before the time step (every
//   2 ticks) before the input; a pass that moves the dials postpones the
//   time step to the next pass.
// - Every job may block (tones, flashes, prompts); the loop just reads the
//   clock afresh.
#include <cmath>
#include <cstdlib>

#include "game/data/data.h"
#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/play.h"
#include "game/play/rules.h"
#include "game/shell/game_state.h"
#include "game/shell/waits.h"

namespace {

constexpr int16_t kStartTonesHz[] = {175, 350, 700};
constexpr int16_t kStartToneTicks = 7;
constexpr int16_t kStartingPace = 2;  // the first clue's pace adjustment lifts it to 3
constexpr int32_t kDialTicks = 8;     // dials move once more than this has passed
constexpr int32_t kStepTicks = 1;     // the time step likewise

void resetPlayFields() {
  gs.pinsLeft = kStartingPins;
  gs.gameOver = 0;
  // The score, the ratings and the counts they are worked out from.
  gs.score = gs.speedTotal = gs.shownScore = 0;
  gs.speedRating = gs.shownSpeed = gs.skillRating = gs.shownSkill = 0;
  gs.clueMisses = gs.lostClueCount = gs.missCount = gs.hitCount = gs.clueNumber = 0;
  // The pace and the clues.
  gs.speedLevel = kStartingPace;
  gs.stepTickCount = 1;
  gs.lastMarkerPos = 0;
  gs.cluesPerLevel = kCluesPerLevel;
  gs.lastDialTick = tickCount();
}

// Half the remaining gap (halves to even), the last unit one at a time, so a
// dial settles exactly on its target.
bool easeTowards(int16_t& shown, int16_t target) {
  if (shown == target) return false;
  const int d = target - shown;
  if (std::abs(d) < 2)
    shown = static_cast<int16_t>(shown + d);
  else
    shown = static_cast<int16_t>(std::nearbyint(shown + d / 2.0));
  return true;
}

}  // namespace

void moveDials() {
  if (gs.gameOver == -1) return;
  if (easeTowards(gs.shownSpeed, gs.speedRating)) updatePanel(1);
  if (easeTowards(gs.shownSkill, gs.skillRating)) updatePanel(2);
  gs.lastDialTick = tickCount();
}

namespace {

// A game whose file failed to read is not played: its scores could not be
// kept. The failure signal says so (standard error says which file).
bool refusedUnread() {
  if (gs.gameFileFailed == 0) return false;
  gs.gameOver = -1;
  threeBlips();
  return true;
}

}  // namespace

void playGame() {
  if (refusedUnread()) return;
  if (gs.soundOn != 0)
    for (int16_t hz : kStartTonesHz) speakerTone(hz, kStartToneTicks);
  drawGameScreen();
  seedRandom(tickCount());
  resetPlayFields();

  loadGameStructure();
  if (refusedUnread()) return;
  if (gs.screenNumber < 1) playIntroduction();
  if (gs.gameOver == -1) return;

  loadScreen();
  startLevel();
  nextClue();

  while (gs.gameOver == 0) {
    if (ticksPassed(tickCount(), gs.lastDialTick, kDialTicks))
      moveDials();
    else if (ticksPassed(tickCount(), gs.lastStepTick, kStepTicks))
      timeStep();
    else
      handleInput();
  }
}
