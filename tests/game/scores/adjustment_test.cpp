// The projection of a completed short game to a full 10-screen, 4-level game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/platform.h"
#include "hosts/sim/sim_host.h"
#include "game/scores/adjustment.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "support/recording_trace.h"
#include "support/game_screen.h"
#include "support/rig.h"

namespace {

// Pins down how a short game is projected to full length, how the two messages are worded, and how
// the offer plays out on screen. The projection and message tests call their functions directly
// with plain values and need no rig. The offer tests build an OfferRig first, then put a finished
// game into the global gs, call offerAdjustment and read the outcome from gs and from the rig's
// trace of texts, palettes and tones. The game in the table's first row comes back as the fixture
// of the offer tests, so the numbers in both places must agree.
struct SimCase {
  const char* story;
  AdjustmentInput in;
  // The rate is the score less 100 a screen and 300 a pin left, divided by the clues found. First
  // row: 5300 - 500 - 1200 = 3600, over 24 clues (25 played, one pin lost), gives 150. The periods
  // fit 1000 x clues played / (10 x misses + 70 x pins lost): 25000 / 130 floors to 192. Rows with
  // no miss and no lost pin expect 5000.
  int32_t rate, period;
  // t runs in tenths of a clue: 200 units make a 20-clue screen and 2000 the full game. In the
  // rows where the pins run out it stands at three periods, as in 3 x 192 = 576. p counts the
  // screens completed by then.
  int16_t t, p, q, lostSim;
  // The clues found are t / 10 less lostSim, rounded: 57.6 - 3 = 54.6 gives 55. The projection is
  // that times the rate, plus 100 for each of the p screens and 300 for each of the q pins: 55 x
  // 150 + 200 = 8450.
  int32_t cluesFound, projected;
  // These fit unit t - 1, which keeps a loss on a boundary in the clue just played. For t = 576,
  // unit 575 lies 175 into screen 3: level 4 at 50 units a level, then clue 3. For t = 600 it is
  // still screen 3, level 4, clue 5.
  int16_t lostScreen, lostLevel, lostClue;  // only when q is 0
};

// Inputs: score, screenNumber, pinsLeft, fourLevelGame, level, clueNumber, missCount.
const SimCase kSimCases[] = {
    {"5 one-level screens, 4 pins, 6 misses: the pins run out on screen 3",
     {5300, 5, 4, 0, 0, 5, 6}, 150, 192, 576, 2, 0, 3, 55, 8450, 3, 4, 3},
    {"the same game with 3 misses runs out on screen 4",
     {5300, 5, 4, 0, 0, 5, 3}, 150, 250, 750, 3, 0, 3, 72, 11100, 4, 3, 5},
    {"no miss and no pin lost plays all 10 screens and ends with 10 pins",
     {7000, 5, 5, 0, 0, 5, 0}, 200, 5000, 2000, 10, 10, 0, 200, 44000, 0, 0, 0},
    {"a 3-screen four-level game counts 20 clues a screen",
     {10200, 3, 3, -1, 3, 5, 0}, 150, 5000, 2000, 10, 10, 0, 200, 34000, 0, 0, 0},
    {"points per clue are floored",
     {3722, 5, 3, 0, 0, 5, 6}, 100, 125, 375, 1, 0, 3, 34, 3500, 2, 4, 3},
    {"34.5 clues found round to the even 34",
     {3700, 5, 3, 0, 0, 5, 6}, 100, 125, 375, 1, 0, 3, 34, 3500, 2, 4, 3},
    {"pins running out on the last unit of a screen name its last clue",
     {3200, 4, 3, 0, 0, 5, 3}, 100, 200, 600, 2, 0, 3, 57, 5900, 3, 4, 5},
    {"8 one-level screens (1000 x 40 clues is past 16 bits) keep a sane period",
     {8000, 8, 8, 0, 0, 5, 4}, 120, 1000, 2000, 10, 8, 2, 198, 27160, 0, 0, 0},
};

TEST(AdjustmentSimulation, ProjectsEachGameAsWorkedOut) {
  for (const SimCase& c : kSimCases) {
    SCOPED_TRACE(c.story);
    const AdjustmentResult r = simulateFullGame(c.in);
    // A failed ASSERT leaves the whole test, so the later rows are not run either.
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.rate, c.rate);
    EXPECT_EQ(r.period, c.period);
    EXPECT_EQ(r.t, c.t);
    EXPECT_EQ(r.p, c.p);
    EXPECT_EQ(r.q, c.q);
    EXPECT_EQ(r.lostSim, c.lostSim);
    EXPECT_EQ(r.cluesFound, c.cluesFound);
    EXPECT_EQ(r.projected, c.projected);
    // The difference is signed: the row with 3722 points projects to 3500 and expects -222.
    EXPECT_EQ(r.adjustment, c.projected - c.in.score);
    if (c.q == 0) {
      EXPECT_EQ(r.lostScreen, c.lostScreen);
      EXPECT_EQ(r.lostLevel, c.lostLevel);
      EXPECT_EQ(r.lostClue, c.lostClue);
    }
  }
}

TEST(AdjustmentSimulation, AGameWithNoClueToDivideByIsNotProjected) {
  // Screen 0 with no clue played: nothing was found, nothing to divide by.
  EXPECT_FALSE(simulateFullGame({500, 0, 1, 0, 0, 0, 0}).valid);
  // More pins lost than clues played.
  EXPECT_FALSE(simulateFullGame({500, 1, 0, 0, 0, 2, 9}).valid);
}

TEST(AdjustmentMessages, FirstMessageNamesTheGameAndTheOutcome) {
  struct Case {
    int16_t screens, fourLevels;
    // The wording turns on the sign: 1 already earns an adjustment, while 0 and -200 share the
    // refusal.
    int32_t adjustment;
    const char* line2;
    const char* line3;
    const char* line4;
  };
  const Case cases[] = {
      {7, 0, 3150, "7 screen, 1 level game.", "Your skillful play has",
       "earned you an adjustment."},
      {3, -1, 1, "3 screen, 4 level game.", "Your skillful play has",
       "earned you an adjustment."},
      {5, 0, 0, "5 screen, 1 level game.", "Unfortunately you earned",
       "no additional adjustment"},
      {12, 0, -200, "12 screen, 1 level game.", "Unfortunately you earned",
       "no additional adjustment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line2);
    const AdjustmentMessage m = firstAdjustmentMessage(c.screens, c.fourLevels, c.adjustment);
    EXPECT_EQ(m.lines[0], "You have completed a");
    EXPECT_EQ(m.lines[1], c.line2);
    EXPECT_EQ(m.lines[2], c.line3);
    EXPECT_EQ(m.lines[3], c.line4);
  }
}

TEST(AdjustmentMessages, SecondMessageSaysWhereTheFullGameWouldHaveEnded) {
  AdjustmentResult ranOut;
  // With q at 0 the message names the place of the loss; the cases below, with pins left, report a
  // completed game instead.
  ranOut.q = 0;
  ranOut.lostScreen = 3;
  ranOut.lostLevel = 4;
  ranOut.lostClue = 3;
  const AdjustmentMessage out = secondAdjustmentMessage(ranOut, 8450);
  EXPECT_EQ(out.lines[0], "Game calculations show");
  EXPECT_EQ(out.lines[1], "you would have reached");
  EXPECT_EQ(out.lines[2], "Screen 3 Level 4 Clue 3");
  EXPECT_EQ(out.lines[3], "scoring 8450 points.");

  struct Case {
    int16_t q;
    const char* line4;
  };
  // 1 is the one count here that takes the singular "pin".
  const Case cases[] = {
      {10, " 10 pins & 44000 points."},
      {1, " 1 pin & 44000 points."},
      {2, " 2 pins & 44000 points."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line4);
    AdjustmentResult done;
    done.q = c.q;
    const AdjustmentMessage m = secondAdjustmentMessage(done, 44000);
    EXPECT_EQ(m.lines[1], "you would have completed");
    EXPECT_EQ(m.lines[2], "10 screens, 4 levels with");
    EXPECT_EQ(m.lines[3], c.line4);
  }
}

// --- the offer on screen -------------------------------------------------

class OfferRig : public Rig {
 public:
  // Sound is switched on so that the missing 1200 Hz ticks in the roll-up test come from the fast
  // roll and not from a silent game. The settings follow the base constructor, which has run by
  // then.
  explicit OfferRig(const std::string& script) : Rig({.script = script, .maxTicks = 20000}) {
    gs.soundOn = -1;
    gs.speedLevel = 4;
  }
};

// Four clicks, though the longest offer in these tests shows two prompts.
constexpr const char* kClicks = "wait 10\nclick\nwait 10\nclick\nwait 10\nclick\nwait 10\nclick\n";

// The worked example's game as endGame leaves it after its bonuses.
void finishedFiveScreenGame(int16_t misses) {
  // Both scores start equal, so any later change in shownScore comes from the offer's roll-up.
  gs.score = gs.shownScore = 5300;
  gs.screenNumber = 5;
  gs.screenCount = 5;
  gs.pinsLeft = 4;
  gs.fourLevelGame = 0;
  gs.level = 0;
  gs.clueNumber = 5;
  gs.missCount = misses;
}

TEST(OfferAdjustment, TheWorkedExampleEarnsItsAdjustmentAndRollsTheScoreUp) {
  OfferRig rig(kClicks);
  finishedFiveScreenGame(6);
  offerAdjustment();
  EXPECT_EQ(gs.score, 8450);
  EXPECT_EQ(gs.shownScore, 8450);
  EXPECT_EQ(gs.scoreAdjusting, 0);
  const std::vector<TracedText> shown = {
      {162, 4, 15, "You have completed a"},
      {170, 3, 15, "5 screen, 1 level game."},
      {179, 3, 15, "Your skillful play has"},
      {187, 2, 15, "earned you an adjustment."},
      {168, 30, 15, "Click to"},
      {177, 30, 15, "go on..."},
      {162, 3, 15, "Game calculations show"},
      {170, 3, 15, "you would have reached"},
      {178, 3, 15, "Screen 3 Level 4 Clue 3"},
      {186, 4, 15, "scoring 8450 points."},
      {168, 30, 15, "Click to"},
      {177, 30, 15, " adjust "},
  };
  // Comparing the whole list also fixes the order and rules out any further text in colour 15.
  EXPECT_EQ(rig.trace.drawnIn(15), shown);
  // Both messages are erased again, each line where it was drawn.
  std::vector<TracedText> erased;
  for (const TracedText& t : rig.trace.drawnIn(1)) erased.push_back(t);
  // Two messages of four lines make 8; the prompts are not among them, as their box is cleared
  // instead. ASSERT also guards the index 7 below.
  ASSERT_EQ(erased.size(), 8u);
  EXPECT_EQ(erased[0].text, "You have completed a");
  EXPECT_EQ(erased[7], (TracedText{186, 4, 1, "scoring 8450 points."}));
  // Each prompt is lit in the prompt colour, and its box is cleared after.
  EXPECT_EQ(std::count(rig.trace.palettes.begin(), rig.trace.palettes.end(),
                       TracedPalette{14, 18, 28, 14}),
            2);
  EXPECT_EQ(Rig::pixel(214, 160), 1);
  EXPECT_EQ(Rig::pixel(312, 194), 1);
  // The counter rolls fast and silently.
  EXPECT_TRUE(std::none_of(rig.trace.tones.begin(), rig.trace.tones.end(),
                           [](const TracedTone& t) { return t.hz == 1200; }));
}

TEST(OfferAdjustment, AProjectionBelowTheScoreShowsOnlyTheFirstMessage) {
  OfferRig rig(kClicks);
  // 3700 points, 2 pins lost, 6 misses: the full game would make only 3500.
  gs.score = gs.shownScore = 3700;
  gs.screenNumber = 5;
  gs.screenCount = 5;
  gs.pinsLeft = 3;
  gs.fourLevelGame = 0;
  gs.clueNumber = 5;
  gs.missCount = 6;
  offerAdjustment();
  EXPECT_EQ(gs.score, 3700);
  const std::vector<std::string> shown = rig.trace.textsIn(15);
  EXPECT_EQ(shown, (std::vector<std::string>{"You have completed a", "5 screen, 1 level game.",
                                             "Unfortunately you earned",
                                             "no additional adjustment", "Click to",
                                             "go on..."}));
}

TEST(OfferAdjustment, AGameWithoutPointsIsNeverAdjusted) {
  OfferRig rig(kClicks);
  finishedFiveScreenGame(6);
  // Overrides the fixture's 5300, so the zero score is what separates this game from the one that
  // earns an adjustment.
  gs.score = 0;
  offerAdjustment();
  EXPECT_EQ(gs.score, 0);
  // Not even the first message may appear, unlike the refusal for a low projection.
  EXPECT_TRUE(rig.trace.texts.empty());
}

}  // namespace
