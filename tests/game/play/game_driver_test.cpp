// Whole games on the simulated machine: the start, the play loop's timing,
// the dials, and the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/data/data.h"
#include "game/data/writer.h"
#include "game/play/play.h"
#include "box_screen.h"
#include "support/fixtures.h"

namespace {

struct DialCase {
  int16_t shown, target, next;
};

// Half the gap, rounded halves to even; the last unit one step at a time.
constexpr DialCase kDialCases[] = {
    {0, 100, 50}, {50, 100, 75}, {99, 100, 100}, {1, 0, 0},   {100, 0, 50},
    {0, 5, 2},    {0, 7, 4},     {10, 13, 12},   {13, 10, 12}, {0, 3, 2},
    {40, 40, 40},
};

TEST(Dials, EachDialPassClosesHalfTheGapAndSettlesOnTheTarget) {
  for (const DialCase& c : kDialCases) {
    SCOPED_TRACE(testing::Message() << c.shown << " -> " << c.target);
    Rig m(kPlaying);
    gs.speedNeedleX = gs.skillNeedleX = 229;
    gs.speedNeedleY = 44;
    gs.skillNeedleY = 104;
    gs.shownSpeed = gs.shownSkill = c.shown;
    gs.speedRating = gs.skillRating = c.target;
    moveDials();
    EXPECT_EQ(gs.shownSpeed, c.next);
    EXPECT_EQ(gs.shownSkill, c.next);
    // A dial that moved was redrawn from its pivot; one on its target was not.
    EXPECT_EQ(m.pixel(251, 44) == 1, c.shown != c.target);
    EXPECT_EQ(m.pixel(251, 104) == 1, c.shown != c.target);
    EXPECT_EQ(gs.lastDialTick, tickCount());
  }
}

TEST(Dials, OnceTheGameIsOverTheDialsStayWhereTheyAre) {
  Rig m(kPlaying);
  gs.gameOver = -1;
  gs.shownSpeed = 10;
  gs.speedRating = 60;
  gs.lastDialTick = 5;
  moveDials();
  EXPECT_EQ(gs.shownSpeed, 10);
  EXPECT_EQ(gs.lastDialTick, 5);
  EXPECT_EQ(m.pixel(251, 44), 0);  // no needle redrawn
}

TEST(Dials, ADialOneAboveItsTargetComesDownAndStays) {
  Rig m(kPlaying);
  gs.shownSkill = 34;
  gs.skillRating = 33;
  moveDials();
  EXPECT_EQ(gs.shownSkill, 33);
  moveDials();
  EXPECT_EQ(gs.shownSkill, 33);
}

// The rig in a fresh folder of its own holding `game` and the playable
// overlay.
struct GameRig : Rig {
  explicit GameRig(const GameSource& game) : Rig(inTempDir()) {
    fixtures::writeFixtureDir(dir->path(), {{"tiny.snp", game}}, playableOverlay());
  }
  static RigSetup inTempDir() {
    RigSetup setup = kPlaying;
    setup.inTempDir = true;
    return setup;
  }
};

// The player: every few ticks a click on the centre of the asked box (at a
// prompt the pointer is confined to the prompt corner, so the same click
// answers it; in play it never strays into the pausing corner) and Enter
// for a name entry.
void playPerfectly(Rig& m, double from, int count) {
  m.every(from, 5, count, [] {
    const fixtures::Box b = fixtures::tinyBox(gs.activeClues[gs.currentClue] % fixtures::kBoxCount);
    Rig::clickPicture(b.centreX(), b.centreY());
    Rig::key("\r");
  });
}

void startGame(Rig& m, int16_t soundOn = -1) {
  (void)m;
  scanGameFiles();
  ASSERT_GT(gs.gameCount, 0);
  gs.selectedGame = 1;
  gs.soundOn = soundOn;
}

TEST(WholeGamePlay, APerfectPlayerFindsEveryClueOfATwoScreenGame) {
  GameRig m(fixtures::tinyGame(2, false));
  startGame(m);
  int16_t firstPace = 0;
  m.every(m.now(), 0.5, 4000, [&] {
    if (firstPace == 0 && gs.clueNumber == 1 && gs.hitCount == 0) firstPace = gs.speedLevel;
  });
  playPerfectly(m, m.now() + 30, 2000);
  playGame();
  EXPECT_EQ(gs.gameOver, -1);
  EXPECT_EQ(gs.hitCount, 10);
  EXPECT_EQ(gs.missCount, 0);
  EXPECT_EQ(gs.lostClueCount, 0);
  EXPECT_EQ(gs.skillRating, 100);
  EXPECT_EQ(firstPace, 3);
  EXPECT_GT(gs.score, 10 * 100);
  ASSERT_GE(m.trace.tones.size(), 3u);
  EXPECT_EQ(std::vector<TracedTone>(m.trace.tones.begin(), m.trace.tones.begin() + 3),
            (std::vector<TracedTone>{{175, 7}, {350, 7}, {700, 7}}));
}

TEST(WholeGamePlay, WithSoundOffTheFrameIsBuiltAtOnce) {
  GameRig m(fixtures::tinyGame(1, false));
  startGame(m, 0);
  const double start = m.now();
  double shown = -1;
  m.trace.onPalette = [&](const TracedPalette& p) {
    if (shown < 0 && p == TracedPalette{1, 9, 15, 9}) shown = m.now();
  };
  m.at(start + 50, [] { Rig::key("\x1b"); });
  m.at(start + 60, [] { Rig::key("\x1b"); });
  playGame();
  EXPECT_GE(shown, start);
  EXPECT_LT(shown - start, 1.0);
  EXPECT_TRUE(m.trace.tones.empty());
}

TEST(WholeGamePlay, ThePlayLoopMovesTheDialsEveryNineTicksAndTheMarkerEveryTwo) {
  GameRig m(fixtures::tinyGame(1, false));
  startGame(m, 0);
  std::vector<int32_t> steps, dials;
  double clueShown = -1;
  m.every(m.now(), 0.125, 8000, [&] {
    if (gs.clueNumber != 1 || gs.gameOver != 0) return;
    if (clueShown < 0) {
      clueShown = m.now();
      m.at(clueShown + 120, [] { Rig::key("\x1b"); });
      m.at(clueShown + 125, [] { Rig::key("\x1b"); });
    }
    if (steps.empty() || steps.back() != gs.lastStepTick) steps.push_back(gs.lastStepTick);
    if (dials.empty() || dials.back() != gs.lastDialTick) dials.push_back(gs.lastDialTick);
  });
  m.at(m.now() + 30, [] { Rig::clickPicture(40, 40); });  // the level's prompt
  playGame();
  ASSERT_GT(steps.size(), 40u);
  ASSERT_GT(dials.size(), 10u);
  int twoTickGaps = 0;
  for (size_t i = 2; i < steps.size(); ++i) {
    const int32_t gap = steps[i] - steps[i - 1];
    EXPECT_TRUE(gap == 2 || gap == 3) << "time step gap " << gap;
    twoTickGaps += gap == 2;
  }
  EXPECT_GT(twoTickGaps, static_cast<int>(steps.size()) / 2);
  for (size_t i = 2; i < dials.size(); ++i) EXPECT_EQ(dials[i] - dials[i - 1], 9);
  // At the first clue's pace 3 the marker moves every second time step.
  EXPECT_EQ(gs.speedLevel, 3);
}

TEST(WholeGamePlay, WhenEverythingIsDueTheDialsGoFirstThenTheMarkerThenTheClick) {
  GameRig m(fixtures::tinyGame(1, false));
  startGame(m, -1);
  m.at(m.now() + 60, [] { Rig::clickPicture(40, 40); });  // the level's prompt
  // During the marker's tick at row 24 (inside a time step, so no job reads
  // the input meanwhile): both timed jobs made overdue, a dial given a
  // target and a click on the background left waiting.
  double setAt = -1, dialsAt = -1, stepAt = -1, clickAt = -1;
  int32_t stepBefore = 0;
  m.trace.onTone = [&](const TracedTone& t) {
    if (t.hz != 5480 || setAt >= 0) return;
    setAt = m.now();
    gs.speedRating = 60;
    gs.lastDialTick -= 20;
    gs.lastStepTick -= 20;
    stepBefore = gs.lastStepTick;
    Rig::clickPicture(150, 20);
    m.every(m.now(), Rig::kQuantum, 2000, [&] {
      if (dialsAt < 0 && gs.shownSpeed != 0) dialsAt = m.now();
      if (stepAt < 0 && gs.lastStepTick != stepBefore) stepAt = m.now();
      if (clickAt < 0 && gs.missCount != 0) clickAt = m.now();
    });
    m.at(m.now() + 40, [] { Rig::key("\x1b"); });
    m.at(m.now() + 45, [] { Rig::key("\x1b"); });
  };
  playGame();
  ASSERT_GE(setAt, 0);
  ASSERT_GT(dialsAt, 0);
  ASSERT_GT(stepAt, 0);
  ASSERT_GT(clickAt, 0);
  EXPECT_LT(dialsAt, stepAt);
  EXPECT_LT(stepAt, clickAt);
  EXPECT_LT(clickAt - setAt, 3.0);  // only the tick's own tone sounds before them
}

TEST(WholeGamePlay, QuittingDuringTheIntroductionReturnsWithoutLoadingTheFirstScreen) {
  GameRig m(fixtures::tinyGame(2, true, "Tiny Game", "TINY", true));
  startGame(m, 0);
  m.at(m.now() + 30, [] { Rig::key("\x1b"); });
  m.at(m.now() + 35, [] { Rig::key("\x1b"); });
  playGame();
  EXPECT_EQ(gs.gameOver, -1);
  bool introShown = false, screenOneShown = false;
  for (const TracedText& t : m.trace.texts) {
    introShown |= t.text == "Welcome to the tiny game";
    screenOneShown |= t.text.starts_with("Screen 1");
  }
  EXPECT_TRUE(introShown);
  EXPECT_FALSE(screenOneShown);
  EXPECT_EQ(gs.clueNumber, 0);       // no clue was asked
  EXPECT_EQ(gs.activeClueCount, 0);  // and the first screen's clues never loaded
}

TEST(WholeGamePlay, EscapeConfirmedQuitsAndTheResultsStayUntilTheNextGame) {
  GameRig m(fixtures::tinyGame(2, false));
  startGame(m, 0);
  playPerfectly(m, m.now() + 30, 8);  // the prompt and a few clues
  m.at(m.now() + 90, [] { Rig::key("\x1b"); });
  m.at(m.now() + 95, [] { Rig::key("\x1b"); });
  playGame();
  EXPECT_EQ(gs.gameOver, -1);
  EXPECT_GT(gs.hitCount, 0);
  EXPECT_LT(gs.hitCount, 10);
  EXPECT_EQ(gs.score, gs.shownScore);
  const int32_t score = gs.score;
  EXPECT_GT(score, 0);
  EXPECT_GT(gs.speedRating, 0);
  EXPECT_EQ(gs.skillRating, 100);
}

// Whatever the last game left behind, a new one starts from fresh play
// fields (looked at when its first level's prompt comes up).
TEST(WholeGamePlay, ANewGameStartsFromFreshPlayFieldsWhateverTheLastOneLeft) {
  GameRig m(fixtures::tinyGame(1, false));
  startGame(m, 0);
  gs.pinsLeft = 7;
  gs.gameOver = -1;
  gs.clueMisses = 2;
  gs.score = gs.speedTotal = gs.shownScore = 4321;
  gs.speedRating = gs.shownSpeed = gs.skillRating = gs.shownSkill = 77;
  gs.lostClueCount = gs.missCount = gs.hitCount = 9;
  gs.clueNumber = 4;
  gs.speedLevel = 1;
  gs.stepTickCount = 3;
  gs.lastMarkerPos = 140;
  gs.cluesPerLevel = 2;
  gs.lastDialTick = 0;
  GameState seen;
  bool looked = false;
  double lookedAt = 0;
  m.trace.onPalette = [&](const TracedPalette& p) {
    if (looked || p.index != 14) return;
    looked = true;
    seen = gs;
    lookedAt = m.now();
    m.at(m.now() + 5, [] { Rig::key("\x1b"); });
    m.at(m.now() + 10, [] { Rig::key("\x1b"); });
  };
  playGame();
  ASSERT_TRUE(looked);
  EXPECT_EQ(seen.pinsLeft, 3);
  EXPECT_EQ(seen.gameOver, 0);
  EXPECT_EQ(seen.clueMisses, 0);
  EXPECT_EQ(seen.score, 0);
  EXPECT_EQ(seen.speedTotal, 0);
  EXPECT_EQ(seen.shownScore, 0);
  EXPECT_EQ(seen.speedRating, 0);
  EXPECT_EQ(seen.shownSpeed, 0);
  EXPECT_EQ(seen.skillRating, 0);
  EXPECT_EQ(seen.shownSkill, 0);
  EXPECT_EQ(seen.lostClueCount, 0);
  EXPECT_EQ(seen.missCount, 0);
  EXPECT_EQ(seen.hitCount, 0);
  EXPECT_EQ(seen.speedLevel, 2);
  EXPECT_EQ(seen.stepTickCount, 1);
  EXPECT_EQ(seen.lastMarkerPos, 0);
  EXPECT_EQ(seen.cluesPerLevel, 5);
  EXPECT_GT(seen.lastDialTick, 0);
  EXPECT_LE(seen.lastDialTick, lookedAt);
}

}  // namespace
