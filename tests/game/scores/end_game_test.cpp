// The end of a game: which path it takes, the bonuses counted off the track
// and the pins, the offer of an adjustment, the 99999 cap, and the prompts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/platform.h"
#include "hosts/sim/sim_host.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "support/fixtures.h"
#include "machine/trace.h"
#include "support/recording_trace.h"
#include "support/game_screen.h"
#include "support/rig.h"

namespace {

// Plays whole game endings through endGame and checks the path taken, the bonuses, the cap and the
// prompts. A test builds a GameEnding, which sets the shared gs and paints the track, then calls
// setUp with the final state and runs endGame under scripted input. Results are read from gs, from
// the pixels left on the track and from the recorded trace. Anything a test changes in gs must be
// set after the rig is built, because its constructor writes sound, speed and tables.
constexpr int kTrackColour = 9;


// The moment a game ends: the track column painted, the pointer hidden, and
// high-score tables no score can enter (so no name is asked).
class GameEnding : public Rig {
 public:
  explicit GameEnding(const std::string& script = everyFewTicks("click")) : Rig({.script = script, .maxTicks = 20000}) {
    // The track gets a colour of its own, so the tests can tell rows that endGame cleared to 1
    // from rows it left alone.
    fillBox(303, 18, 312, 152, kTrackColour);
    const ScoreRecord best = fixtures::scoreRecord("TINY", "Best", 99999, 100, 1000);
    gs.todayScores.fill(best);
    gs.gameScores.fill(best);
    gs.allTimeScores.fill(best);
    // Index 1 is also the catalogue entry that the table test fills with a game code.
    gs.selectedGame = 1;
    gs.soundOn = -1;
    // Deliberately not 4, so the first test can see endGame change it.
    gs.speedLevel = 2;
    gs.cluesPerLevel = 5;
  }
};

// Tones other than the score counter's ticking.
std::vector<int> ownTones(const RecordingTrace& trace) {
  // Order is kept, since the tests compare whole tone sequences. The 1200 Hz ticks are dropped
  // because they belong to the rolling counter.
  std::vector<int> hz;
  for (const TracedTone& t : trace.tones)
    if (t.hz != 1200) hz.push_back(t.hz);
  return hz;
}

// A game as it stands when it ends.
struct Ending {
  int16_t screenNumber, screenCount, fourLevelGame, pinsLeft, clueMisses;
  int32_t score;
};

// Puts the game on its last clue: level 3 for a four-level game, level 0 otherwise, and clue 5. In
// the cases below, a lost game has no pins and 3 clue misses; a completed one has pins left and no
// clue misses.
void setUp(const Ending& e) {
  gs.screenNumber = e.screenNumber;
  gs.screenCount = e.screenCount;
  gs.fourLevelGame = e.fourLevelGame;
  gs.level = e.fourLevelGame ? 3 : 0;
  gs.clueNumber = 5;
  gs.pinsLeft = e.pinsLeft;
  gs.clueMisses = e.clueMisses;
  gs.score = gs.shownScore = e.score;
  gs.hitCount = 20;
  gs.missCount = 0;
}

// Which bands (screen k) and which pins (pin k) were lit in colour 14 at each
// flash, in order.
struct Flashes {
  std::vector<int> bands, pins;
};

// Finds what is lit by reading the screen at the moment the palette changes. The callback keeps a
// reference to seen, which therefore has to stay alive while endGame runs.
void watchFlashes(GameEnding& rig, Flashes& seen) {
  rig.trace.onPalette = [&seen](const TracedPalette& p) {
    // The random yellows have blue 0, whereas the prompt colour has 14 and the settled colour 30,
    // so those two are passed over.
    if (p.index != 14 || p.blue != 0) return;
    for (int k = 1; k <= 10; ++k) {
      // Band k is sampled at row 148 - 4k: band 1 at 144, band 10 at 108. One bonus changes the
      // colour nine times, so a repeat of the last entry is not recorded again.
      if (Rig::pixel(303, 148 - 4 * k) == 14 && (seen.bands.empty() || seen.bands.back() != k))
        seen.bands.push_back(k);
      // Pin k is sampled at column 212 + 9k, which puts pin 1 at 221 and pin 10 at 302.
      if (Rig::pixel(212 + 9 * k, 188) == 14 && (seen.pins.empty() || seen.pins.back() != k))
        seen.pins.push_back(k);
    }
  };
}

TEST(EndGame, AGameLostOnScreenOneTakesThePlainPath) {
  GameEnding rig;
  setUp({1, 5, -1, 0, 3, 850});
  endGame();
  EXPECT_EQ(gs.gameOver, -1);
  EXPECT_EQ(gs.speedLevel, 4);
  // The screen on which the game was lost does not count, so 1 becomes 0 and no bonus is left to
  // pay.
  EXPECT_EQ(gs.screenNumber, 0);
  EXPECT_EQ(gs.score, 850);
  EXPECT_TRUE(rig.trace.drew(TracedText{172, 4, 15, "This game is over..."}));
  EXPECT_TRUE(rig.trace.drew(TracedText{172, 7, 15, "You scored 850!"}));
  EXPECT_FALSE(rig.trace.drew("Congratulations!"));
  EXPECT_FALSE(rig.trace.drew("Screen Bonus!"));
  EXPECT_FALSE(rig.trace.drew(" Pin Bonus!"));
  EXPECT_TRUE(rig.trace.drew(TracedText{177, 30, 15, " exit..."}));
  EXPECT_EQ(ownTones(rig.trace), (std::vector<int>{700, 350, 175, 175, 350, 700}));
  // The whole track above the band of screen 0 is cleared.
  EXPECT_EQ(Rig::pixel(303, 18), 1);
  EXPECT_EQ(Rig::pixel(312, 148), 1);
  // Row 149 is the first one kept here, just below the cleared part.
  EXPECT_EQ(Rig::pixel(303, 149), kTrackColour);
}

TEST(EndGame, AGameLostOnScreenFourPaysThreeScreenBonusesAndNoPinBonus) {
  GameEnding rig;
  Flashes seen;
  watchFlashes(rig, seen);
  setUp({4, 5, -1, 0, 3, 1000});
  endGame();
  EXPECT_EQ(gs.screenNumber, 3);
  // Lost on screen 4, so three screens count: 1000 + 3 x 100.
  EXPECT_EQ(gs.score, 1300);
  EXPECT_EQ(gs.shownScore, 1300);
  EXPECT_EQ(seen.bands, (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(seen.pins.empty());
  EXPECT_TRUE(rig.trace.drew(TracedText{170, 8, 14, "Screen Bonus!"}));
  EXPECT_TRUE(rig.trace.drew(TracedText{170, 8, 1, "Screen Bonus!"}));
  EXPECT_FALSE(rig.trace.drew(" Pin Bonus!"));
  EXPECT_FALSE(rig.trace.drew("You have completed a"));
  EXPECT_TRUE(rig.trace.drew(TracedText{167, 6, 15, "Congratulations!"}));
  EXPECT_TRUE(rig.trace.drew(TracedText{178, 6, 15, "You scored 1300!"}));
  // The three 2000 Hz tones are the blips ahead of the bonus heading. They are a fixed set, not
  // one per screen: the timing test at the end has three of them for a two-screen game.
  EXPECT_EQ(ownTones(rig.trace),
            (std::vector<int>{700, 350, 175, 2000, 2000, 2000, 175, 350, 700}));
  // Track cleared above screen 3's band; the bands are put back in colour 1;
  // the row under screen 1's band is not the end of game's.
  EXPECT_EQ(Rig::pixel(303, 136), 1);
  EXPECT_EQ(Rig::pixel(303, 137), 1);
  // Row 147 is the last row of band 1, whose top is 148 - 4 = 144.
  EXPECT_EQ(Rig::pixel(312, 147), 1);
  EXPECT_EQ(Rig::pixel(303, 148), kTrackColour);
}

TEST(EndGame, EachBonusFlashesNineRandomYellowsATickApartThenSettles) {
  GameEnding rig;
  // One counted screen and two pins: three flashes, no adjustment offered.
  setUp({1, 10, -1, 2, 0, 500});
  struct Change {
    TracedPalette colour;
    int tick;
  };
  std::vector<Change> changes;
  rig.trace.onPalette = [&](const TracedPalette& p) {
    // The tick is stored with the colour so that the spacing of the changes can be checked
    // afterwards.
    if (p.index == 14) changes.push_back({p, currentHost().ticks()});
  };
  endGame();
  // The callback refers to the local changes, which is destroyed before rig; dropping it here
  // keeps later palette changes away from it.
  rig.trace.onPalette = nullptr;
  const TracedPalette prompt{14, 18, 28, 14}, settled{14, 60, 45, 30};
  // One prompt before the bonuses, three flashes of nine random colours and a settled one, and one
  // prompt at the end: 32 changes. The indices below rely on this layout, hence ASSERT.
  ASSERT_EQ(changes.size(), 1u + 3 * 10 + 1);
  EXPECT_EQ(changes.front().colour, prompt);
  EXPECT_EQ(changes.back().colour, prompt);
  for (int flash = 0; flash < 3; ++flash) {
    SCOPED_TRACE(flash);
    for (int i = 0; i < 9; ++i) {
      // Flash f starts at 1 + 10f, so flash 2 has its random colours at 21 to 29 and its settled
      // colour at 30.
      const Change& c = changes[1 + 10 * flash + i];
      EXPECT_EQ(c.colour.blue, 0);
      EXPECT_GE(c.colour.red, 23);
      EXPECT_LE(c.colour.red, 62);
      EXPECT_GE(c.colour.green, 23);
      EXPECT_LE(c.colour.green, 62);
      // Each colour stands for a tick before the next one.
      EXPECT_GE(changes[2 + 10 * flash + i].tick, c.tick + 1);
    }
    EXPECT_EQ(changes[10 + 10 * flash].colour, settled);
  }
  EXPECT_EQ(gs.score, 500 + 100 + 600);
}

TEST(EndGame, ACompletedFullLengthGameWithTwoPinsGets1000And600AndNoAdjustment) {
  GameEnding rig;
  Flashes seen;
  watchFlashes(rig, seen);
  setUp({10, 10, -1, 2, 0, 5000});
  endGame();
  // 5000 + 10 x 100 + 2 x 300.
  EXPECT_EQ(gs.score, 6600);
  // Counting the pins off on screen must not use them up in gs.
  EXPECT_EQ(gs.pinsLeft, 2);
  EXPECT_EQ(seen.bands, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(seen.pins, (std::vector<int>{2, 1}));
  EXPECT_TRUE(rig.trace.drew(TracedText{170, 8, 14, " Pin Bonus!"}));
  EXPECT_TRUE(rig.trace.drew(TracedText{170, 8, 1, " Pin Bonus!"}));
  EXPECT_FALSE(rig.trace.drew("You have completed a"));
  EXPECT_TRUE(rig.trace.drew("You scored 6600!"));
}

TEST(EndGame, OnlyACompletedShortGameIsOfferedAnAdjustment) {
  struct Case {
    const char* story;
    Ending ending;
    bool offered;
  };
  // A game counts as short if it has fewer than 10 screens or a single level; rows two and three
  // each meet one of the two conditions.
  const Case cases[] = {
      {"a full 10-screen four-level game", {10, 10, -1, 2, 0, 5000}, false},
      {"a 9-screen four-level game", {9, 9, -1, 2, 0, 5000}, true},
      {"a 10-screen one-level game", {10, 10, 0, 2, 0, 5000}, true},
      {"a short game lost on its last pin", {3, 5, 0, 0, 3, 5000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    GameEnding rig;
    setUp(c.ending);
    endGame();
    EXPECT_EQ(rig.trace.drew("You have completed a"), c.offered);
  }
}

TEST(EndGame, AScoreAbove99999IsAnnouncedAndRecordedAs99999) {
  struct Case {
    int32_t score;
    bool over;
  };
  // 99999 itself still fits the scoreboard; the 100K path starts at 100000.
  const Case cases[] = {{99999, false}, {100000, true}, {123456, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    GameEnding rig;
    // Lost on screen 1, so no bonus is added and the score meets the cap exactly as given.
    setUp({1, 5, 0, 0, 3, c.score});
    endGame();
    EXPECT_EQ(gs.score, std::min<int32_t>(c.score, 99999));
    EXPECT_EQ(rig.trace.drew(TracedText{167, 4, 15, "*** 100K Scorer! ***"}), c.over);
    EXPECT_EQ(rig.trace.drew(TracedText{178, 2, 15, "You broke the scoreboard!"}), c.over);
    EXPECT_EQ(rig.trace.drew(TracedText{162, 6, 15, "Your score of..."}), c.over);
    // The message shows the uncapped score, although gs.score ends at 99999.
    EXPECT_EQ(rig.trace.drew(TracedText{170, 10, 15, std::string(" ") + std::to_string(c.score) + " "}),
              c.over);
    EXPECT_EQ(rig.trace.drew(TracedText{178, 5, 15, "Will be recorded as"}), c.over);
    EXPECT_EQ(rig.trace.drew(TracedText{186, 2, 15, "99999 in Snap-Hit records"}), c.over);
    EXPECT_EQ(rig.trace.drew("You scored " + std::to_string(c.score) + "!"), !c.over);
    if (c.over) {
      EXPECT_EQ(ownTones(rig.trace), (std::vector<int>{700, 350, 175, 700, 350, 175, 175, 350,
                                                       700, 2000, 2000, 2000}));
    }
  }
}

TEST(EndGame, BonusesThatPassTheCapLeadToThe100KMessages) {
  GameEnding rig;
  setUp({10, 10, -1, 2, 0, 98500});
  endGame();
  EXPECT_EQ(gs.score, 99999);
  // 98500 + 1000 + 600 = 100100, so the cap is applied after the bonuses.
  EXPECT_TRUE(rig.trace.drew(" 100100 "));
  EXPECT_FALSE(rig.trace.drew("Congratulations!"));
}

TEST(EndGame, WithSoundOffTheSameScreensComeWithoutTones) {
  GameEnding rig;
  Flashes seen;
  watchFlashes(rig, seen);
  gs.soundOn = 0;
  // 99000 + 4 x 100 + 2 x 300 lands on 100000, the lowest score that brings the 100K messages.
  setUp({4, 10, -1, 2, 0, 99000});
  gs.soundOn = 0;
  endGame();
  EXPECT_TRUE(rig.trace.tones.empty());
  EXPECT_EQ(seen.bands, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(seen.pins, (std::vector<int>{2, 1}));
  EXPECT_TRUE(rig.trace.drew("*** 100K Scorer! ***"));
}

TEST(EndGame, EscapeAtItsPromptsEndsThemWithoutAQuestion) {
  GameEnding rig(everyFewTicks("key esc"));
  setUp({4, 5, -1, 2, 0, 1000});
  endGame();
  EXPECT_FALSE(rig.trace.drew("Do you really"));
  EXPECT_TRUE(rig.trace.drew(" exit..."));
  EXPECT_EQ(gs.gameOver, -1);
}

TEST(EndGame, TheTablesReceiveTheCappedScore) {
  // Empty tables take any score: the record is built from the capped value.
  GameEnding rig(everyFewTicks("click") + "type ACE\nkey enter\n" + everyFewTicks("click"));
  gs.todayScores = {};
  gs.gameScores = {};
  gs.allTimeScores = {};
  gs.catalogue.resize(2);
  // Copies five characters with no terminator; the code is padded with a blank to that width.
  std::memcpy(gs.catalogue[1].gameCode, "TINY ", 5);
  setUp({1, 5, 0, 0, 3, 150000});
  endGame();
  // Reads exactly five characters, so the check does not depend on a terminator after the score.
  EXPECT_EQ(std::string(gs.todayScores[0].scoreText, 5), "99999");
}

TEST(EndGame, WithSoundOffBlipsTakeNoTimeButThePauseAfterTheScreenBonusStays) {
  struct Case {
    int16_t soundOn;
    // Bounds in ticks, the upper one exclusive. With sound on, 3 x (2 + 2) = 12 falls between 11
    // and 13.
    double blipsAtLeast, blipsBelow;
  };
  // Three blips of 2 ticks each followed by a wait of 2: about 12 ticks.
  const Case cases[] = {{0, 0, 1}, {-1, 11, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soundOn);
    GameEnding rig;
    setUp({2, 10, -1, 1, 0, 1000});
    gs.soundOn = c.soundOn;
    endGame();
    // Measured from the text's erasure in colour 1 to the next heading in colour 14, which leaves
    // the blips as the time between.
    const double blips = rig.trace.when("Screen Bonus!", 14) - rig.trace.when("This game is over...", 1);
    EXPECT_GE(blips, c.blipsAtLeast);
    EXPECT_LT(blips, c.blipsBelow);
    // Between erasing "Screen Bonus!" and the pin bonus: the 9-tick pause,
    // then the blips.
    const double pause = rig.trace.when(" Pin Bonus!", 14) - rig.trace.when("Screen Bonus!", 1);
    EXPECT_GT(pause, 8 + c.blipsAtLeast);  // 9 tick boundaries
    // With sound off the gap must lie between 8 and 11 ticks, with sound on between 19 and 23.
    EXPECT_LT(pause, 10 + c.blipsBelow);
  }
}

}  // namespace
