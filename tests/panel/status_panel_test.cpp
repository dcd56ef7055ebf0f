// The side panel's dials and score counter.
#include <gtest/gtest.h>

#include "panel/panel.h"
#include "play/play_machine.h"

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
    PlayMachine m;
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
  PlayMachine m;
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

TEST(StatusPanel, ANormalRollRedrawsEveryStepAndTicksOnEverySixteenthAtPaceTwo) {
  PlayMachine m;
  gs.speedLevel = 2;
  gs.soundOn = -1;
  gs.shownScore = 0;
  gs.score = 100;
  updatePanel(3);

  std::vector<std::string> expected;
  for (int n = 4; n <= 100; n += 4) {
    char text[6];
    std::snprintf(text, sizeof text, "%05d", n);
    expected.push_back(text);
  }
  expected.push_back("00100");  // the final redraw on the exact score
  EXPECT_EQ(m.trace.textsIn(8), expected);
  EXPECT_EQ(m.trace.tones, (std::vector<TracedTone>(6, {1200, 1})));
  EXPECT_EQ(gs.shownScore, 100);
  // Each erase redraws the digits on screen in the counter's background.
  EXPECT_EQ(m.trace.textsIn(2).front(), "00000");
}

TEST(StatusPanel, ARollWithSoundOffIsSilentButTakesTheSameTicks) {
  auto rollTime = [](int16_t sound) {
    PlayMachine m;
    gs.speedLevel = 2;
    gs.soundOn = sound;
    gs.score = 100;
    const double start = m.now;
    updatePanel(3);
    EXPECT_EQ(m.trace.tones.size(), sound ? 6u : 0u);
    return m.now - start;
  };
  rollTime(-1);
  const double silent = rollTime(0);
  EXPECT_GE(silent, 6.0);  // one-tick waits at the six tick marks
}

TEST(StatusPanel, AScoreNotAboveTheShownScoreDrawsNothing) {
  PlayMachine m;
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
    PlayMachine m;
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
  PlayMachine m;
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
  PlayMachine m;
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
