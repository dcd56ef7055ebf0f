// What comes after every clue: the pace adapts to how much of the last
// track was left, a finished level hands over to endLevel (late screens give
// a bonus pin), and the next clue is picked, shown and timed.
//
// - Picks are positions in activeClues; with five or more clues a level asks
//   five different ones, with two to four never the same one twice in a row,
//   and a level with fewer than two ends the game.
// - Random draws are worked out in double: in float, random x 5 + 9 can
//   round up to 14, one past the last marker colour.
// - Clicks made before the clue was shown are never judged: they are
//   discarded last of all, also when the game has just ended.
#include <cmath>
#include <string>
#include <vector>

#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "game/play/rules.h"
#include "game/shell/game_state.h"
#include "game/shell/keys.h"

namespace {

constexpr int16_t kTrackSpan = 124;   // rows of track before screens and clues shorten it

int floorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void adjustPace() {
  const int a = kTrackSpan - kBandRows * (gs.screenNumber + gs.clueNumber);
  const int left = a - gs.lastMarkerPos;
  if (left < floorDiv(3 * a, 10))
    --gs.speedLevel;
  else if (left > floorDiv(a, 2))
    ++gs.speedLevel;
  if (gs.speedLevel < kSlowestPace) gs.speedLevel = kSlowestPace;
  if (gs.speedLevel > kFastestPace) gs.speedLevel = kFastestPace;
  gs.stepTickCount = 1;
}

void awardPin() {
  ++gs.pinsLeft;
  drawPin(pinX(gs.pinsLeft), kStandingPinColour);
}

void checkCompletion() {
  const int total = gs.lostClueCount + gs.hitCount;
  const bool lateScreen = gs.screenNumber >= kFirstBonusScreen && gs.pinsLeft < kMostPins;
  if (gs.fourLevelGame == 0) {
    if (total != gs.cluesPerLevel * gs.screenNumber) return;
    if (lateScreen) awardPin();
  } else {
    if (total != (4 * gs.screenNumber + gs.level - 3) * gs.cluesPerLevel) return;
    if (lateScreen && gs.level == kLastLevel) awardPin();
  }
  endLevel();
}

int16_t randomPick() {
  return static_cast<int16_t>(std::floor(gs.activeClueCount * double{randomUnit()}));
}

bool pickedBefore(int16_t pos) {
  for (int i = 1; i < gs.clueNumber; ++i)
    if (gs.recentPicks[i] == pos) return true;
  return false;
}

// False when the level has too few clues to play.
bool pickClue() {
  int16_t pos = 0;
  if (gs.cluesPerLevel == 5 && gs.activeClueCount > 4) {
    if (gs.clueNumber == 1) {
      pos = randomPick();
      gs.recentPicks[1] = pos;
      for (int i = 2; i <= 5; ++i) gs.recentPicks[i] = -1;
    } else if (gs.clueNumber <= 5) {
      do pos = randomPick();
      while (pickedBefore(pos));
      gs.recentPicks[gs.clueNumber] = pos;
    } else {
      pos = randomPick();
    }
  } else if (gs.activeClueCount <= 1) {
    return false;
  } else {
    do pos = randomPick();
    while (pos == gs.currentClue);
  }
  gs.currentClue = pos;
  return true;
}

void showClue() {
  const int k = gs.activeClues[gs.currentClue];
  std::vector<std::string> lines;
  for (const std::string& line : gs.clueText[gs.level][k])
    if (!line.empty()) lines.push_back(line);
  static constexpr int16_t kRows[4][3] = {{}, {173}, {168, 177}, {164, 173, 182}};
  for (size_t i = 0; i < lines.size(); ++i)
    drawCentredText(kRows[lines.size()][i], lines[i], kClueTextColour);
  fillBox(kMarkerLeft, kMarkerStartPos + kMarkerTopOffset, kMarkerRight,
          kMarkerStartPos + kMarkerBottomOffset, gs.markerColour);
  gs.lastStepTick = tickCount();
}

void discardClicks() {
  int16_t buttons = 0, presses = 0;
  mousePresses(kLeftButton, buttons, presses, gs.mouseX, gs.mouseY);
}

}  // namespace

void nextClue() {
  if (gs.gameOver != -1) {
    adjustPace();
    checkCompletion();
  }
  if (gs.gameOver != -1) {
    fillBox(kTextBox, kBackground);
    ++gs.clueNumber;
    gs.markerPos = kMarkerStartPos;
    const int16_t before = gs.markerColour;
    do gs.markerColour = static_cast<int16_t>(
           std::floor(double{randomUnit()} * kMarkerColours + kFirstMarkerColour));
    while (gs.markerColour == before);
    if (!pickClue()) {
      gs.gameOver = -1;
      return;
    }
    showClue();
  }
  discardClicks();
}
