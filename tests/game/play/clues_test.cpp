// After every clue: the pace, the end of a level with its bonus pin, and the
// pick and display of the next clue.
#include <gtest/gtest.h>

#include <set>

#include "game/play/play.h"
#include "box_screen.h"

namespace {

// Answers every prompt that may come: clicks for "Click to go on", Escape
// and Enter for the end of a game.
void answerPrompts(Rig& m) {
  // The first round comes 2 ticks from now, then one every 3 ticks, 3000 in all, so a test need
  // not know when a prompt opens. It must be called before nextClue, which returns only once its
  // prompts are answered.
  m.every(m.now() + 2, 3, 3000, [] {
    Rig::click(500, 170);
    Rig::key("\x1b");
    Rig::key("\r");
  });
}

// One call of nextClue: the clue just finished (0 when none was asked yet), how far its marker
// got, and the pace before and after. On screen 1 after clue 1, a is 116 and 116 - lastMarkerPos
// was left: 25 leaves 91, above 58, so pace 3 becomes 4; 90 leaves 26, below 34, so it becomes 2.
struct PaceCase {
  const char* story;
  int16_t screen, clueDone, lastMarkerPos, paceBefore, paceAfter;
};

// a = 124 - 4 (screen + clue); slower when less than floor(3a/10) of it was
// left, faster when more than floor(a/2).
constexpr PaceCase kPaceCases[] = {
    {"the first clue of a game runs at pace 3", 1, 0, 0, 2, 3},
    {"found early: faster", 1, 1, 25, 3, 4},
    {"found midway: unchanged", 1, 1, 70, 3, 3},
    {"found late: slower", 1, 1, 90, 3, 2},
    {"left exactly floor(3a/10): unchanged", 1, 1, 82, 3, 3},
    {"left exactly floor(a/2): unchanged", 1, 1, 58, 3, 3},
    {"lost: one slower", 1, 1, 144, 3, 2},
    {"lost at pace 1 stays at 1", 2, 3, 152 - 4 * 5, 1, 1},
    {"found early at pace 4 stays at 4", 1, 1, 0, 4, 4},
    {"a later screen has a shorter track", 5, 2, 50, 3, 3},
    {"a later screen found late", 5, 2, 70, 3, 2},
};

TEST(Pace, ThePaceFollowsHowMuchOfTheLastTrackWasLeft) {
  for (const PaceCase& c : kPaceCases) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    setUpBoxScreen(c.screen);
    // setUpBoxScreen sets 3 screens, but the table goes up to screen 5.
    gs.screenCount = 10;
    gs.hitCount = 1;  // no level is complete
    gs.clueNumber = c.clueDone;
    gs.lastMarkerPos = c.lastMarkerPos;
    gs.speedLevel = c.paceBefore;
    // Starts away from 1, so the check below shows that nextClue itself sets it back.
    gs.stepTickCount = 3;
    nextClue();
    EXPECT_EQ(gs.speedLevel, c.paceAfter);
    EXPECT_EQ(gs.stepTickCount, 1);
    EXPECT_EQ(gs.clueNumber, c.clueDone + 1);
  }
}

// currentClue is an index into activeClues, and a set of five indices means none came twice. A
// count of 5 is the tightest case, since the level must then use up every entry.
TEST(CluePicks, FiveOrMoreCluesGiveFiveDifferentCluesInALevel) {
  for (int16_t count : {5, 6, 12}) {
    for (int seed = 1; seed <= 25; ++seed) {
      SCOPED_TRACE(testing::Message() << count << " clues, seed " << seed);
      Rig m(kPlaying);
      setUpBoxScreen();
      gs.activeClueCount = count;
      // The fixture has only six boxes, so with 12 clues entries 0 and 6 both name box 0. The test
      // compares entries, not boxes.
      for (int16_t i = 0; i < count; ++i) gs.activeClues[i] = static_cast<int16_t>(i % 6);
      seedRandom(seed);
      std::set<int16_t> picks;
      for (int clue = 1; clue <= 5; ++clue) {
        nextClue();
        ASSERT_GE(gs.currentClue, 0);
        ASSERT_LT(gs.currentClue, count);
        picks.insert(gs.currentClue);
        EXPECT_EQ(gs.recentPicks[clue], gs.currentClue);
      }
      EXPECT_EQ(picks.size(), 5u);
    }
  }
}

TEST(CluePicks, TwoToFourCluesAreNeverAskedTwiceInARow) {
  for (int16_t count : {2, 3, 4}) {
    SCOPED_TRACE(count);
    Rig m(kPlaying);
    setUpBoxScreen();
    gs.activeClueCount = count;
    // No entry is -1, so the first pick may be any clue. With a count of 2 the picks must then
    // alternate.
    int16_t previous = gs.currentClue = -1;
    for (int clue = 1; clue <= 5; ++clue) {
      nextClue();
      EXPECT_NE(gs.currentClue, previous);
      EXPECT_LT(gs.currentClue, count);
      previous = gs.currentClue;
    }
  }
}

// No prompts are answered here, so nextClue has to return by itself, with gameOver set and no clue
// text drawn.
TEST(CluePicks, ALevelWithOneClueEndsTheGameAtOnce) {
  for (int16_t count : {0, 1}) {
    SCOPED_TRACE(count);
    Rig m(kPlaying);
    setUpBoxScreen();
    gs.activeClueCount = count;
    nextClue();
    EXPECT_EQ(gs.gameOver, -1);
    EXPECT_TRUE(m.trace.texts.empty());
  }
}

// The drawn entries hold row, column, colour and text. A line of n characters starts at column 2 +
// floor((25 - n) / 2): "Find it" has 7, so 2 + 9 = 11. Empty lines are skipped and the rest closed
// up 9 rows apart around row 173.
struct LinesCase {
  const char* story;
  std::array<const char*, 3> lines;
  std::vector<TracedText> drawn;
};

TEST(ClueText, TheClueLinesAreCentredUnderThePicture) {
  const LinesCase cases[] = {
      {"one line", {"Find it", "", ""}, {{173, 11, 31, "Find it"}}},
      {"only the third line", {"", "", "Third"}, {{173, 12, 31, "Third"}}},
      {"two lines", {"Red", "", "and round"}, {{168, 13, 31, "Red"}, {177, 10, 31, "and round"}}},
      {"three lines",
       {"A", "BB", "Twenty-five characters ok"},
       {{164, 14, 31, "A"}, {173, 13, 31, "BB"}, {182, 2, 31, "Twenty-five characters ok"}}},
      {"no line", {"", "", ""}, {}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    setUpBoxScreen();
    // Fills the text box with a colour other than the background, so that the two corner checks
    // below can see it being cleared.
    fillBox(7, 160, 206, 194, 8);
    // Two is the smallest count that does not end the game. Both clues get the same lines, so it
    // does not matter which one is picked.
    gs.activeClueCount = 2;
    for (int16_t k : {0, 1})
      for (int line = 0; line < 3; ++line) gs.clueText[0][k][line] = c.lines[line];
    nextClue();
    EXPECT_EQ(m.trace.texts, c.drawn);
    EXPECT_EQ(m.pixel(7, 160), 1);  // the text box was cleared first
    EXPECT_EQ(m.pixel(206, 194), 1);
  }
}

// The marker is drawn 18 rows below markerPos: at 18 it covers rows 36 to 46, and row 47 is free
// track again.
TEST(ClueText, EachClueGetsANewMarkerColourAndAFreshMarker) {
  Rig m(kPlaying);
  setUpBoxScreen();
  for (int clue = 1; clue <= 5; ++clue) {
    const int16_t before = gs.markerColour;
    nextClue();
    EXPECT_NE(gs.markerColour, before);
    EXPECT_GE(gs.markerColour, 9);
    EXPECT_LE(gs.markerColour, 13);
    EXPECT_EQ(gs.markerPos, 18);
    EXPECT_EQ(m.pixel(305, 36), gs.markerColour);
    EXPECT_EQ(m.pixel(310, 46), gs.markerColour);
    EXPECT_EQ(m.pixel(305, 47), 1);
    EXPECT_EQ(gs.lastStepTick, tickCount());
  }
}

TEST(ClueText, ClicksMadeBeforeTheClueWasShownAreNeverJudged) {
  Rig m(kPlaying);
  setUpBoxScreen();
  // This spot is background, so the click would count as a miss if nextClue left it waiting for
  // handleInput.
  Rig::clickPicture(150, 20);
  nextClue();
  handleInput();
  EXPECT_EQ(gs.missCount, 0);
}

TEST(ClueText, OnceTheGameIsOverTheNextClueOnlyDiscardsClicks) {
  Rig m(kPlaying);
  setUpBoxScreen();
  gs.gameOver = -1;
  gs.clueNumber = 2;
  gs.speedLevel = 3;
  // In a running game this would raise the pace: a is 112 after clue 2, all of it left, so 3 would
  // become 4. The unchanged pace shows that nextClue skips that step.
  gs.lastMarkerPos = 0;
  Rig::clickPicture(150, 20);
  nextClue();
  EXPECT_EQ(gs.clueNumber, 2);
  EXPECT_EQ(gs.speedLevel, 3);
  EXPECT_TRUE(m.trace.texts.empty());
  int16_t down = 0, presses = 0, x = 0, y = 0;
  mousePresses(1, down, presses, x, y);
  EXPECT_EQ(presses, 0);
}

struct BonusCase {
  const char* story;
  int16_t fourLevels, screen, level, pinsBefore, total;
  bool levelEnds;
  int16_t pinsAfter;
};

// total is the hit count that nextClue finds. A level is done when it reaches 5 for each level so
// far: 4 x 5 = 20 on screen 4 of a one-level game, and (3 x 4 + 4) x 5 = 80 at level 3 of screen 4
// with four levels. Ten pins is the most a player can hold.
constexpr BonusCase kBonusCases[] = {
    {"one-level game, screen 4 done", 0, 4, 2, 3, 20, true, 4},
    {"one-level game, screen 3 done: no pin", 0, 3, 2, 3, 15, true, 3},
    {"one-level game, screen 4 at ten pins", 0, 4, 0, 10, 20, true, 10},
    {"one-level game, screen 4 not done", 0, 4, 0, 3, 19, false, 3},
    {"four-level game, screen 4 level 3 done", -1, 4, 3, 3, 80, true, 4},
    {"four-level game, screen 4 level 2 done: no pin", -1, 4, 2, 3, 75, true, 3},
    {"four-level game, screen 1 level 0 done", -1, 1, 0, 3, 5, true, 3},
};

TEST(LevelEnd, LateScreensGiveABonusPinWhenTheyAreDone) {
  for (const BonusCase& c : kBonusCases) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    setUpBoxScreen(c.screen);
    gs.screenCount = c.screen;  // a finished level goes no further than endLevel's prompt
    gs.fourLevelGame = c.fourLevels;
    gs.level = c.level;
    gs.pinsLeft = c.pinsBefore;
    gs.hitCount = c.total;
    gs.clueNumber = 5;
    gs.lastMarkerPos = 60;
    answerPrompts(m);
    // The new pin as the level's end saved it with the prompt box, looked at
    // when its prompt colours the box.
    int pinPixel = -1;
    // Pins stand 9 pixels apart from x = 221, so with 3 pins held the new one is looked for at 212
    // + 9 x 4 = 248.
    const int pinX = 212 + 9 * (c.pinsBefore + 1);
    // The pixel comes from promptBoxSave, since the prompt covers the pins on the screen. Only the
    // first change of entry 14 counts; later prompts must not overwrite the result.
    m.trace.onPalette = [&](const TracedPalette& p) {
      if (p.index == 14 && pinPixel == -1)
        pinPixel = savedPromptPixel(pinX, 188);
    };
    nextClue();
    // Still -1 means that no prompt came up, so this also checks whether the level ended at all.
    EXPECT_EQ(pinPixel != -1, c.levelEnds);
    EXPECT_EQ(gs.pinsLeft, c.pinsAfter);
    if (c.levelEnds) {
      EXPECT_EQ(pinPixel == 15, c.pinsAfter > c.pinsBefore);
    } else {
      // With 19 of 20 hits the level is not done, and nextClue simply goes on from clue 5 to clue
      // 6.
      EXPECT_EQ(gs.clueNumber, 6);
    }
  }
}

}  // namespace
