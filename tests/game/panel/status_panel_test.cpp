// The side panel's dials and score counter.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/panel/panel.h"
#include "game/play/box_screen.h"

namespace {

struct DialCase {
  int16_t value;
  int16_t endX, endY;  // speed dial; the skill dial is 60 rows lower
};

// v = 45 stops just short of straight up because of the constant 6.28318.
constexpr DialCase kDialCases[] = {
    {0, 229, 44}, {1, 229, 43}, {45, 250, 22}, {90, 272, 43}, {100, 271, 51},
};

TEST(StatusPanel, DialNeedlesEndWhereTheAngleFormulaPutsThem) {
  for (const DialCase& c : kDialCases) {
    SCOPED_TRACE(c.value);
    Rig m(kPlaying);
    gs.speedNeedleX = gs.skillNeedleX = 229;
    gs.speedNeedleY = 44;
    gs.skillNeedleY = 104;
    gs.shownSpeed = gs.shownSkill = c.value;
    updatePanel(1);
    updatePanel(2);
    EXPECT_EQ(gs.speedNeedleX, c.endX);
    EXPECT_EQ(gs.speedNeedleY, c.endY);
    EXPECT_EQ(gs.skillNeedleX, c.endX);
    EXPECT_EQ(gs.skillNeedleY, c.endY + 60);
    EXPECT_EQ(m.pixel(c.endX, c.endY), 1);
    EXPECT_EQ(m.pixel(c.endX, c.endY + 60), 1);
    EXPECT_EQ(m.pixel(251, 44), 1);
  }
}

TEST(StatusPanel, MovingANeedleErasesTheOldOneInTheDialFace) {
  Rig m(kPlaying);
  gs.speedNeedleX = gs.skillNeedleX = 229;
  gs.speedNeedleY = 44;
  gs.skillNeedleY = 104;
  drawLine(251, 44, 229, 44, 1);
  drawLine(251, 104, 229, 104, 1);
  gs.shownSpeed = gs.shownSkill = 90;
  updatePanel(1);
  updatePanel(2);
  EXPECT_EQ(m.pixel(229, 44), 4);   // speed face
  EXPECT_EQ(m.pixel(240, 44), 4);
  EXPECT_EQ(m.pixel(229, 104), 5);  // skill face
  EXPECT_EQ(m.pixel(272, 43), 1);
}

// The digits a roll from 0 to `score` draws: every step-th value, then the
// final redraw on the exact score.
std::vector<std::string> redrawsEvery(int step, int score) {
  auto digits = [](int n) {
    char text[16];  // room for any int, so the format is never cut short
    std::snprintf(text, sizeof text, "%05d", n);
    return std::string(text);
  };
  std::vector<std::string> texts;
  for (int n = step; n <= score; n += step) texts.push_back(digits(n));
  texts.push_back(digits(score));
  return texts;
}

TEST(StatusPanel, ANormalRollRedrawsEveryStepAndTicksOnEverySixteenthAtPaceTwo) {
  Rig m(kPlaying);
  gs.speedLevel = 2;
  gs.soundOn = -1;
  gs.shownScore = 0;
  gs.score = 100;
  updatePanel(3);

  EXPECT_EQ(m.trace.textsIn(8), redrawsEvery(4, 100));
  EXPECT_EQ(m.trace.tones, (std::vector<TracedTone>(6, {1200, 1})));
  EXPECT_EQ(gs.shownScore, 100);
  // Each erase redraws the digits on screen in the counter's background.
  EXPECT_EQ(m.trace.textsIn(2).front(), "00000");
}

TEST(StatusPanel, ARollWithSoundOffIsSilentButStillPausesAtEveryTickMark) {
  auto rollTime = [](int16_t sound) {
    Rig m(kPlaying);
    gs.speedLevel = 2;
    gs.soundOn = sound;
    gs.score = 100;
    const double start = m.now();
    updatePanel(3);
    EXPECT_EQ(m.trace.tones.size(), sound ? 6u : 0u);
    return m.now() - start;
  };
  const double ticking = rollTime(-1);
  const double silent = rollTime(0);
  EXPECT_GE(silent, 5.0);  // a wait of up to a tick at each of the six tick marks
  EXPECT_LE(silent, 7.0);
  EXPECT_GE(ticking, silent + 6.0);  // each mark's tone comes on top of its wait
}

// The pace sets the normal roll: redraws every (pace + 2)-th value, ticks on
// every 2^(pace + 2)-th.
struct PaceRollCase {
  int16_t pace;
  int step;
  size_t ticks;  // values up to 200 that are multiples of both step and 2^step
};

TEST(StatusPanel, ThePaceSetsHowOftenTheNormalRollRedrawsAndTicks) {
  for (const PaceRollCase c : {PaceRollCase{1, 3, 8}, PaceRollCase{2, 4, 12}, PaceRollCase{3, 5, 1},
                               PaceRollCase{4, 6, 1}}) {
    SCOPED_TRACE(c.pace);
    Rig m(kPlaying);
    gs.speedLevel = c.pace;
    gs.soundOn = -1;
    gs.shownScore = 0;
    gs.score = 200;
    updatePanel(3);
    EXPECT_EQ(m.trace.textsIn(8), redrawsEvery(c.step, 200));
    EXPECT_EQ(m.trace.tones, std::vector<TracedTone>(c.ticks, {1200, 1}));
  }
}

TEST(StatusPanel, FromOneHundredThousandOnEveryRedrawOfTheNormalRollWaitsATick) {
  auto rollTime = [](int32_t from) {
    Rig m(kPlaying);
    gs.speedLevel = 4;  // redraws every 6th value, ticks every 64th
    gs.soundOn = 0;
    gs.shownScore = from;
    gs.score = from + 60;
    const double start = m.now();
    updatePanel(3);
    EXPECT_EQ(m.trace.textsIn(8).size(), 11u);
    return m.now() - start;
  };
  // Below 100000 the same roll meets no tick mark (a multiple of 192) and
  // never waits; from 99996 its ten redraws 100002..100056 wait a tick each
  // (and 100032, a tick mark, once more).
  EXPECT_LT(rollTime(50016), 1.0);
  EXPECT_GE(rollTime(99996), 9.0);
}

TEST(StatusPanel, AScoreNotAboveTheShownScoreDrawsNothing) {
  Rig m(kPlaying);
  gs.speedLevel = 2;
  gs.shownScore = 500;
  gs.score = 500;
  const uint64_t before = machine::changeCount();
  updatePanel(3);
  updatePanel(4);  // no such element
  updatePanel(0);
  EXPECT_TRUE(m.trace.texts.empty());
  EXPECT_EQ(machine::changeCount(), before);
}

struct FastRollCase {
  int32_t score;
  int32_t step;
};

TEST(StatusPanel, AFastRollTakesAboutAFiftyFourthOfTheScoreAtATimeAndAtLeastTwenty) {
  for (const FastRollCase c : {FastRollCase{540, 20}, FastRollCase{5400, 100}, FastRollCase{2727, 50}}) {
    SCOPED_TRACE(c.score);
    Rig m(kPlaying);
    gs.scoreAdjusting = -1;
    gs.soundOn = -1;
    gs.speedLevel = 4;
    gs.shownScore = 0;
    gs.score = c.score;
    updatePanel(3);
    const auto shown = m.trace.textsIn(8);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(std::stoi(shown.front()), c.step);
    EXPECT_EQ(shown.size(), static_cast<size_t>(c.score / c.step + 1));
    EXPECT_TRUE(m.trace.tones.empty());
    EXPECT_EQ(gs.shownScore, c.score);
  }
}

TEST(StatusPanel, TheCounterShowsOnlyTheLastFiveDigits) {
  Rig m(kPlaying);
  gs.speedLevel = 4;
  gs.soundOn = 0;
  gs.shownScore = 123450;
  gs.score = 123456;
  updatePanel(3);
  ASSERT_FALSE(m.trace.texts.empty());
  EXPECT_EQ(m.trace.texts.back(), (TracedText{138, 30, 8, "23456"}));
  EXPECT_EQ(m.trace.texts.front(), (TracedText{138, 30, 2, "23450"}));
}

TEST(StatusPanel, TheCounterDigitsLandOnItsPixels) {
  Rig m(kPlaying);
  fillBox(232, 137, 271, 144, 2);
  gs.speedLevel = 4;
  gs.score = 7;
  updatePanel(3);
  int digitPixels = 0;
  for (int y = 137; y <= 144; ++y)
    for (int x = 232; x <= 271; ++x) {
      const int p = m.pixel(x, y);
      EXPECT_TRUE(p == 2 || p == 8) << x << "," << y;
      digitPixels += p == 8;
    }
  EXPECT_GT(digitPixels, 0);
  EXPECT_EQ(m.pixel(231, 140), 0);
  EXPECT_EQ(m.pixel(272, 140), 0);
}

}  // namespace
