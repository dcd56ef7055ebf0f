// Hits, misses and pins: the points of a hit, the flashes of a miss, the
// loss of a clue and of a pin.
#include <gtest/gtest.h>

#include "game/play/play.h"
#include "box_screen.h"

namespace {

constexpr int kHitX = 40, kHitY = 40;     // on box 0, the asked clue
constexpr int kMissX = 150, kMissY = 20;  // background

struct HitCase {
  const char* story;
  int16_t pace;
  int16_t markerPos;
  int16_t missesBefore;
  int16_t camOn;
  int32_t points;
  int32_t speedShare;
  int16_t skill;
};

constexpr HitCase kHits[] = {
    {"pace 3, first try, 10 steps in", 3, 28, 0, 0, 159, 39, 100},
    {"the same with CAM on", 3, 28, 0, -1, 143, 39, 100},
    {"after two misses only one try is left", 3, 28, 2, 0, 53, 39, 33},
    {"after one miss", 3, 28, 1, 0, 106, 39, 50},
    {"pace 4 at once", 4, 18, 0, 0, 3500, 875, 100},
    {"pace 1 at once", 1, 18, 0, 0, 875, 218, 100},
    {"pace 2, 5 steps in, CAM on", 2, 23, 0, -1, 174, 48, 100},
    {"so late that the points would be 0 scores 1", 1, 240, 2, -1, 1, 0, 33},
};

TEST(Hits, AHitScoresBySpeedTriesLeftAndCam) {
  for (const HitCase& c : kHits) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    setUpBoxScreen();
    askClue(0);
    gs.speedLevel = c.pace;
    gs.markerPos = c.markerPos;
    gs.clueMisses = gs.missCount = c.missesBefore;
    gs.camOn = c.camOn;
    gs.score = 1000;
    gs.shownScore = 1000;
    gs.speedTotal = 7;
    registerHit();
    EXPECT_EQ(gs.score - 1000, c.points);
    EXPECT_EQ(gs.shownScore, gs.score);
    EXPECT_EQ(gs.speedTotal - 7, c.speedShare);
    EXPECT_EQ(gs.skillRating, c.skill);
    EXPECT_EQ(gs.hitCount, 1);
    EXPECT_EQ(gs.lastMarkerPos, c.markerPos - 3);
    EXPECT_EQ(gs.clueMisses, 0);
  }
}

TEST(Hits, AHitPlaysItsSoundsFlickersTheClueAndMovesOnToTheNextClue) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  gs.speedLevel = 3;
  gs.markerPos = 28;
  // The marker at rows 46..56 takes the clue text's colour while it flickers.
  std::vector<int> markerDuringFlicker;
  m.trace.onPalette = [&](const TracedPalette& p) {
    if (p.index == 31) markerDuringFlicker.push_back(m.pixel(307, 51));
  };
  registerHit();

  EXPECT_EQ(markerDuringFlicker, std::vector<int>(10, 31));
  ASSERT_GE(m.trace.tones.size(), 4u);
  EXPECT_EQ(std::vector<TracedTone>(m.trace.tones.begin(), m.trace.tones.begin() + 4),
            (std::vector<TracedTone>{{1200, 2}, {1800, 1}, {1200, 2}, {1800, 1}}));

  std::vector<TracedPalette> flicker;
  for (const TracedPalette& p : m.trace.palettes)
    if (p.index == 31) flicker.push_back(p);
  ASSERT_EQ(flicker.size(), 10u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_GE(flicker[i].red, 33);
    EXPECT_LE(flicker[i].red, 62);
    EXPECT_GE(flicker[i].green, 23);
    EXPECT_LE(flicker[i].green, 62);
    EXPECT_EQ(flicker[i].blue, 0);
  }
  EXPECT_EQ(flicker[9], (TracedPalette{31, 60, 45, 30}));

  // The end mark of the next clue's track: 4 rows at 152 - 4 x (screen + clue).
  for (int y = 144; y <= 147; ++y) EXPECT_EQ(m.pixel(303, y), 9) << y;
  EXPECT_EQ(m.pixel(303, 143), 1);
  EXPECT_EQ(gs.clueNumber, 2);
  EXPECT_EQ(gs.markerPos, 18);
  EXPECT_NE(gs.currentClue, 0);  // five different clues a level
  EXPECT_EQ(gs.pinsLeft, 3);
}

TEST(Hits, FirstAndSecondMissesOnlyFlashTheBackgroundAndTheClueStaysAsked) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  gs.markerPos = 30;
  for (int16_t miss = 1; miss <= 2; ++miss) {
    SCOPED_TRACE(miss);
    m.trace.clear();
    Rig::clickPicture(kMissX, kMissY);
    handleInput();
    EXPECT_EQ(m.trace.tones, (std::vector<TracedTone>{{450, 1}, {225, 1}, {450, 1}, {225, 1}}));
    ASSERT_EQ(m.trace.palettes.size(), 7u);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(m.trace.palettes[i].index, 1);
      EXPECT_GE(m.trace.palettes[i].red, 33);
      EXPECT_LE(m.trace.palettes[i].red, 52);
      EXPECT_GE(m.trace.palettes[i].green, 33);
      EXPECT_LE(m.trace.palettes[i].green, 52);
    }
    EXPECT_EQ(m.trace.palettes[6], (TracedPalette{1, 6, 15, 9}));
    EXPECT_EQ(gs.clueMisses, miss);
    EXPECT_EQ(gs.missCount, miss);
    EXPECT_EQ(gs.currentClue, 0);
    EXPECT_EQ(gs.clueNumber, 1);
    EXPECT_EQ(gs.markerPos, 30);
    EXPECT_EQ(gs.pinsLeft, 3);
  }
}

TEST(Hits, AThirdMissLosesThePinAndMovesOnToANewClue) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  gs.speedLevel = 3;
  gs.clueMisses = gs.missCount = 2;
  EXPECT_EQ(m.pixel(239, 188), 0);
  drawPin(239, 15);
  EXPECT_EQ(m.pixel(239, 188), 15);

  // At each flash of the background: the picture blanked, the pin's colour.
  std::vector<int> pinColours;
  int picturePixels = 0;
  m.trace.onPalette = [&](const TracedPalette& p) {
    if (p.index != 1 || p.red < 43) return;
    pinColours.push_back(m.pixel(239, 188));
    picturePixels += m.pixel(7 + 40, 5 + 40) != 1;
  };
  Rig::clickPicture(kMissX, kMissY);
  handleInput();

  EXPECT_EQ(pinColours, (std::vector<int>{9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(picturePixels, 0);
  EXPECT_EQ(m.trace.toneHz(),
            (std::vector<int>{450, 225, 450, 225, 1600, 1200, 900, 450, 225}));
  EXPECT_EQ(m.trace.tones.back().ticks, 3);
  EXPECT_EQ(gs.pinsLeft, 2);
  EXPECT_EQ(m.pixel(239, 188), 1);  // the third pin has gone
  EXPECT_EQ(gs.lostClueCount, 1);
  EXPECT_EQ(gs.missCount, 3);
  EXPECT_EQ(gs.skillRating, 0);
  EXPECT_EQ(gs.clueMisses, 0);
  EXPECT_EQ(gs.clueNumber, 2);
  EXPECT_EQ(gs.speedLevel, 2);  // a lost clue slows the pace
  EXPECT_EQ(gs.lastMarkerPos, 152 - 4 * (1 + 1));
  // The picture was blanked and put back.
  EXPECT_EQ(m.pixel(7 + 40, 5 + 40), fixtures::kFirstBoxColour);
  EXPECT_EQ(Rig::levels(1), (std::array<uint8_t, 3>{6, 15, 9}));
  // The pin flashed through the seven colours 9..15 with the background.
  int backgroundFlashes = 0;
  for (const TracedPalette& p : m.trace.palettes)
    if (p.index == 1 && p.red >= 43) ++backgroundFlashes;
  EXPECT_EQ(backgroundFlashes, 7);
}

TEST(Hits, WithSoundOffTheFlashesStillHappenWithoutTones) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  gs.soundOn = 0;
  gs.clueMisses = gs.missCount = 2;
  Rig::clickPicture(kMissX, kMissY);
  handleInput();
  Rig::clickPicture(kHitX, kHitY);  // judged against the new clue
  gs.currentClue = 0;
  handleInput();
  EXPECT_TRUE(m.trace.tones.empty());
  EXPECT_EQ(gs.pinsLeft, 2);
  EXPECT_EQ(gs.hitCount, 1);
  EXPECT_GE(m.trace.palettes.size(), 7u + 10u);
}

// endGame waits at its prompts; Escape ends them once the game is over and
// Enter answers a name entry.
void answerEndOfGame(Rig& m) {
  m.every(m.now() + 2, 3, 3000, [] {
    Rig::key("\x1b");
    Rig::key("\r");
  });
}

TEST(Hits, LosingTheLastPinEndsTheGameWithoutANewEndMark) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  gs.pinsLeft = 1;
  drawPin(221, 15);
  gs.clueMisses = gs.missCount = 2;
  answerEndOfGame(m);
  // The screen as the end of the game finds it (its first tone is 700 Hz).
  int pinPixel = -1, endMarkPixel = -1, markerPixel = -1;
  m.trace.onTone = [&](const TracedTone& t) {
    if (t.hz != 700 || pinPixel != -1) return;
    pinPixel = m.pixel(221, 188);
    endMarkPixel = m.pixel(303, 144);
    markerPixel = m.pixel(305, 40);
  };
  Rig::clickPicture(kMissX, kMissY);
  handleInput();
  EXPECT_EQ(gs.gameOver, -1);
  EXPECT_EQ(gs.pinsLeft, 0);
  EXPECT_EQ(pinPixel, 1);
  EXPECT_EQ(endMarkPixel, 1);  // no end mark for a next clue
  EXPECT_EQ(markerPixel, 1);   // the marker is erased
  EXPECT_EQ(gs.clueNumber, 1);  // and no next clue
}

struct ClickDuringCase {
  const char* story;
  int16_t missesBefore;
  int firstX, firstY;  // the click that starts the sounds and flashes
  bool judged;         // the click made meanwhile is judged on the next pass
};

constexpr ClickDuringCase kClicksDuring[] = {
    {"during a hit: discarded", 0, kHitX, kHitY, false},
    {"during a lost clue: discarded", 2, kMissX, kMissY, false},
    {"during a first miss's flash: judged", 0, kMissX, kMissY, true},
    {"during a second miss's flash: judged", 1, kMissX, kMissY, true},
};

TEST(Hits, AClickMadeWhileAHitOrALossPlaysOutIsDiscardedButNotOneDuringAMissFlash) {
  for (const ClickDuringCase& c : kClicksDuring) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    setUpBoxScreen();
    askClue(0);
    gs.clueMisses = gs.missCount = c.missesBefore;
    Rig::clickPicture(c.firstX, c.firstY);
    // Two ticks in: during the tones of a hit or a loss, during a miss's flash.
    m.at(m.now() + 2, [] { Rig::clickPicture(kMissX, kMissY); });
    handleInput();
    const int16_t before = gs.missCount;
    handleInput();
    EXPECT_EQ(gs.missCount - before, c.judged ? 1 : 0);
  }
}

}  // namespace
