// The adjustment of a completed short game: a simple replay of a full game
// at the player's own rate of points and of errors, and the difference
// offered as a bonus.
#include "game/scores/adjustment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/play/rules.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"

namespace {

// The full game: 10 screens of 20 clues, 10 units a clue.
constexpr int32_t kUnitsPerClue = 10;
constexpr int32_t kUnitsPerScreen = 200;
constexpr int32_t kFullGameUnits = 2000;
constexpr int16_t kCluesPerScreen4 = 20;
constexpr int32_t kNoErrorPeriod = 5000;  // longer than the game: no pin is lost

// How much a miss and a lost pin weigh in the player's rate of errors.
constexpr int32_t kMissWeight = 10;
constexpr int32_t kPinLossWeight = 100;

constexpr int16_t kFirstRows[4] = {162, 170, 179, 187};
constexpr int16_t kSecondRows[4] = {162, 170, 178, 186};

int32_t floorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void drawLines(const AdjustmentMessage& m, const int16_t (&rows)[4], int16_t colour) {
  for (int i = 0; i < 4; ++i) drawCentredText(rows[i], m.lines[i], colour);
}

void prompt(const std::string& word) {
  setPromptColour();
  showPrompt(word);
  fillBox(kPromptBox, kBackground);
}

}  // namespace

// - rate is floored; period and cluesFound round halves to even.
// - A game with no clue to divide by (not a completed game) is not
//   projected rather than divided by zero.
// - period is worked out in 32 bits: 1000 x cluesPlayed passes 32767 from 33
//   clues on, which a one-level game of 7 screens already reaches.
// - Where the pins ran out: the unit t lies in clue (t - 1) div 10 (from 0) of
//   the game; less the 20 x p clues of the screens done, that is clue c
//   (0..19) of screen p + 1, named as level c div 5 + 1 and clue c mod 5 + 1.
AdjustmentResult simulateFullGame(const AdjustmentInput& in) {
  AdjustmentResult r;
  const int32_t bonusPaid = kScreenBonus * in.screenNumber + kPinBonus * in.pinsLeft;
  const int32_t pinsLost = std::max<int32_t>(in.screenNumber, kStartingPins) - in.pinsLeft;
  const int32_t cluesPlayed =
      in.fourLevelGame
          ? kCluesPerScreen4 * (in.screenNumber - 1) + kCluesPerLevel * in.level + in.clueNumber
          : kCluesPerLevel * (in.screenNumber - 1) + in.clueNumber;
  const int32_t cluesHit = cluesPlayed - pinsLost;
  if (cluesHit < 1) return r;
  r.valid = true;
  r.rate = floorDiv(in.score - bonusPaid, cluesHit);

  const int32_t errorWeight =
      kMissWeight * (in.missCount - 3 * pinsLost) + kPinLossWeight * pinsLost;
  if (errorWeight == 0) {
    r.period = kNoErrorPeriod;
  } else {
    r.period = static_cast<int32_t>(std::nearbyint(1000.0 * cluesPlayed / errorWeight));
    // Only a nonsensical error count could get here; never divide by zero.
    if (r.period == 0) r.period = 1;
  }

  int32_t t = 0;
  int16_t p = 1, q = kStartingPins, lost = 0;
  for (;;) {
    ++t;
    if (t % r.period == 0) {
      --q;
      ++lost;
    }
    if (q < 1) {
      --p;  // the screen in progress does not count
      break;
    }
    if (t % kUnitsPerScreen == 0) {
      if (p >= kFirstBonusScreen) ++q;
      if (t == kFullGameUnits) break;
      ++p;
    }
    if (q >= kMostPins) break;
  }
  r.t = static_cast<int16_t>(t);
  r.p = p;
  r.q = q;
  r.lostSim = lost;
  r.cluesFound = static_cast<int32_t>(
      std::nearbyint(static_cast<double>(t - kUnitsPerClue * lost) / kUnitsPerClue));
  r.projected = kScreenBonus * p + kPinBonus * q + r.rate * r.cluesFound;
  r.adjustment = r.projected - in.score;

  const int32_t clueOfScreen = (t - 1) / kUnitsPerClue - kCluesPerScreen4 * p;
  r.lostScreen = static_cast<int16_t>(p + 1);
  r.lostLevel = static_cast<int16_t>(clueOfScreen / kCluesPerLevel + 1);
  r.lostClue = static_cast<int16_t>(clueOfScreen % kCluesPerLevel + 1);
  return r;
}

AdjustmentMessage firstAdjustmentMessage(int16_t screenCount, int16_t fourLevelGame,
                                         int32_t adjustment) {
  AdjustmentMessage m;
  m.lines[0] = "You have completed a";
  m.lines[1] = std::to_string(screenCount) +
               (fourLevelGame ? " screen, 4 level game." : " screen, 1 level game.");
  if (adjustment < 1) {
    m.lines[2] = "Unfortunately you earned";
    m.lines[3] = "no additional adjustment";
  } else {
    m.lines[2] = "Your skillful play has";
    m.lines[3] = "earned you an adjustment.";
  }
  return m;
}

AdjustmentMessage secondAdjustmentMessage(const AdjustmentResult& sim, int32_t adjustedScore) {
  AdjustmentMessage m;
  m.lines[0] = "Game calculations show";
  if (sim.q > 0) {
    m.lines[1] = "you would have completed";
    m.lines[2] = "10 screens, 4 levels with";
    m.lines[3] = " " + std::to_string(sim.q) + (sim.q == 1 ? " pin &" : " pins &") + " " +
                 std::to_string(adjustedScore) + " points.";
  } else {
    m.lines[1] = "you would have reached";
    m.lines[2] = "Screen " + std::to_string(sim.lostScreen) + " Level " +
                 std::to_string(sim.lostLevel) + " Clue " + std::to_string(sim.lostClue);
    m.lines[3] = "scoring " + std::to_string(adjustedScore) + " points.";
  }
  return m;
}

void offerAdjustment() {
  if (gs.score <= 0) return;
  const AdjustmentResult sim = simulateFullGame({gs.score, gs.screenNumber, gs.pinsLeft,
                                                 gs.fourLevelGame, gs.level, gs.clueNumber,
                                                 gs.missCount});
  if (!sim.valid) return;

  const AdjustmentMessage first =
      firstAdjustmentMessage(gs.screenCount, gs.fourLevelGame, sim.adjustment);
  drawLines(first, kFirstRows, kMessageColour);
  prompt("go on...");
  drawLines(first, kFirstRows, kBackground);
  if (sim.adjustment <= 0) return;

  const AdjustmentMessage second = secondAdjustmentMessage(sim, gs.score + sim.adjustment);
  drawLines(second, kSecondRows, kMessageColour);
  prompt(" adjust ");

  gs.score += sim.adjustment;
  gs.scoreAdjusting = kTrue;
  updatePanel(3);
  gs.scoreAdjusting = 0;
  drawLines(second, kSecondRows, kBackground);
}
