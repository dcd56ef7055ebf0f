// The side panel's moving parts: the speed and skill dials and the rolling
// five-digit score counter.
//
// - The dial angle uses the constant 6.28318 (not 2 pi) and is held in single
//   precision, while the needle end is worked out in double: v = 45 therefore
//   stops just short of straight up and floors to x 250.
// - The counter counts up one by one but redraws only every step-th value;
//   the normal roll pauses (and ticks) only at multiples of 2^step.
#include <cmath>
#include <cstdint>
#include <string>

#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/shell/game_state.h"
#include "game/shell/waits.h"

namespace {

constexpr double kTwoPi = 6.28318;

constexpr int32_t kCounterWraps = 100000;  // from here on only the last five digits show
constexpr int16_t kRollTickHz = 1200;
constexpr int32_t kFastRollParts = 54;     // an adjustment rolls in about 54 redraws
constexpr int32_t kFastRollMinStep = 20;

void drawDial(int16_t pivotY, int16_t value, int16_t faceColour, int16_t& endX, int16_t& endY) {
  drawLine(kDialPivotX, pivotY, endX, endY, faceColour);
  const NeedleEnd end = dialNeedleEnd(pivotY, value);
  endX = end.x;
  endY = end.y;
  drawLine(kDialPivotX, pivotY, endX, endY, kNeedleColour);
}

// n with leading zeros to five digits; only the last five of larger values.
std::string counterText(int32_t n) {
  const std::string digits = std::to_string(int64_t{n} + kCounterWraps);
  return digits.substr(digits.size() - 5);
}

void redrawCounter(int32_t& shown, int32_t now) {
  drawText(kScoreCounter, counterText(shown), kCounterFaceColour);
  shown = now;
  drawText(kScoreCounter, counterText(shown), kCounterDigitColour);
}

void rollScore() {
  if (gs.score <= gs.shownScore) return;
  int32_t old = gs.shownScore;
  const bool fast = gs.scoreAdjusting != 0;
  int32_t step = 0;
  int32_t tickStep = 0;
  if (fast) {
    step = static_cast<int32_t>(std::nearbyint(gs.score / double{kFastRollParts}));
    if (step < kFastRollMinStep) step = kFastRollMinStep;
  } else {
    step = gs.speedLevel + 2;
    tickStep = int32_t{1} << step;
  }
  while (gs.shownScore != gs.score) {
    ++gs.shownScore;
    if (gs.shownScore % step != 0) continue;
    redrawCounter(old, gs.shownScore);
    if (fast) {
      waitOneTick();
    } else {
      if (gs.shownScore >= kCounterWraps) waitOneTick();
      if (gs.shownScore % tickStep == 0) {
        if (gs.soundOn != 0) speakerTone(kRollTickHz, 1);
        waitOneTick();
      }
    }
  }
  redrawCounter(old, gs.shownScore);
}

}  // namespace

NeedleEnd dialNeedleEnd(int16_t pivotY, int16_t value) {
  constexpr double kLength = kNeedleLength;
  const float theta = static_cast<float>(value * kTwoPi / 180.0);
  return {static_cast<int16_t>(std::floor(kDialPivotX - kLength * std::cos(double{theta}))),
          static_cast<int16_t>(std::floor(pivotY - kLength * std::sin(double{theta})))};
}

void updatePanel(int16_t element) {
  switch (element) {
    case 1:
      drawDial(kSpeedDialPivotY, gs.shownSpeed, kSpeedDialFaceColour, gs.speedNeedleX, gs.speedNeedleY);
      break;
    case 2:
      drawDial(kSkillDialPivotY, gs.shownSkill, kSkillDialFaceColour, gs.skillNeedleX, gs.skillNeedleY);
      break;
    case 3:
      rollScore();
      break;
    default:
      break;
  }
}
