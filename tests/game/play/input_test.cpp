// A click during play judged against the region map, and the pause corner
// and Escape that come before any click.
#include <gtest/gtest.h>

#include "game/play/play.h"
#include "box_screen.h"

namespace {

// Clue 0 (box 0, picture x 20..59, y 20..59) is asked.
struct ClickCase {
  const char* story;
  // Picture coordinates, which Rig::clickPicture takes; the mouse's own units are twice as fine
  // across and offset from them.
  int x, y;
  bool hit;
};

// The block reaches one pixel each way. A click at x 19 covers 18..20 and touches the box's first
// column, while one at 18 covers 17..19 and misses. At (60, 60) only the block's corner cell (59,
// 59) lies in the box, and that is enough.
constexpr ClickCase kBoxClicks[] = {
    {"on the box", 40, 40, true},
    {"one pixel left of the box: a neighbour is in it", 19, 40, true},
    {"two pixels left of the box", 18, 40, false},
    {"diagonally off the bottom-right corner", 60, 60, true},
    {"two pixels below the box", 40, 61, false},
    {"on another clue's box", 100, 40, false},
    {"on background only", 5, 5, false},
};

TEST(HitTest, AClickHitsWhenAnyCellOfItsThreeByThreeBlockIsInTheAskedRegion) {
  for (const ClickCase& c : kBoxClicks) {
    SCOPED_TRACE(c.story);
    // A fresh rig for each case, so the counts checked below come from a single click.
    Rig m(kPlaying);
    setUpBoxScreen();
    askClue(0);
    Rig::clickPicture(c.x, c.y);
    handleInput();
    EXPECT_EQ(gs.hitCount, c.hit ? 1 : 0);
    EXPECT_EQ(gs.missCount, c.hit ? 0 : 1);
  }
}

// One map cell set, everything else region-free; the mask of clue 0 holds
// every region 0..71.
struct CellCase {
  const char* story;
  int cellX, cellY;
  uint8_t mapValue;  // region + 1
  int clickX, clickY;
  bool hit;
};

// The wrap cases pick cells that plain index arithmetic would reach by mistake. From a click at
// (0, 0), column -1 of row 1 is index 1 * 200 - 1 = 199, the same as cell (199, 0). From (199,
// 147), column 200 of row 147 is index 29600, the same as cell (0, 148).
constexpr CellCase kCellClicks[] = {
    {"corner click, diagonal cell", 1, 1, 1, 0, 0, true},
    {"corner click, cell two away", 2, 2, 1, 0, 0, false},
    {"corner click does not wrap to the row's far end", 199, 0, 1, 0, 0, false},
    {"bottom-right edge click", 198, 147, 1, 199, 148, true},
    {"right edge click does not wrap to the next row", 0, 148, 1, 199, 147, false},
    {"region 71 is the last a mask can hold", 50, 50, 72, 50, 50, true},
    {"region 72 never hits", 50, 50, 73, 50, 50, false},
    {"region 254 never hits", 50, 50, 255, 50, 50, false},
    {"map value 0 is no region", 50, 50, 0, 50, 50, false},
};

TEST(HitTest, EdgesOfTheMapAndRegionsPastTheMaskNeverHitByAccident) {
  for (const CellCase& c : kCellClicks) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    setUpBoxScreen();
    // This has to follow setUpBoxScreen, whose box regions would otherwise give the click other
    // cells to hit.
    gs.regionMap.fill(0);
    gs.regionMap[c.cellY * 200 + c.cellX] = c.mapValue;
    // With every mask bit set, a miss can only come from the block's bounds or the map value, not
    // from the clue.
    gs.clueMask[0].fill(0xFF);
    askClue(0);
    Rig::clickPicture(c.clickX, c.clickY);
    handleInput();
    EXPECT_EQ(gs.hitCount, c.hit ? 1 : 0);
    EXPECT_EQ(gs.missCount, c.hit ? 0 : 1);
  }
}

// Two regions side by side: region 0 (asked, the mask holds only it) at
// column 50, region 2 at column 51; every other cell region-free.
struct NeighbourCase {
  const char* story;
  int clickX;
  bool hit;
};

// At x 51 the clicked cell itself belongs to region 2, yet the block 50..52 still reaches region
// 0. At x 52 the block 51..53 sees region 2 alone.
constexpr NeighbourCase kNeighbourClicks[] = {
    {"on the asked region", 50, true},
    {"on another region next to the asked one", 51, true},
    {"on the far side of the other region", 52, false},
};

TEST(HitTest, AClickOnAnotherRegionStillHitsWhenANeighbourIsTheAskedOne) {
  for (const NeighbourCase& c : kNeighbourClicks) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    setUpBoxScreen();
    gs.regionMap.fill(0);
    gs.regionMap[50 * 200 + 50] = 1;
    gs.regionMap[50 * 200 + 51] = 3;
    gs.clueMask[0].fill(0);
    // Mask bits run from the high end of each byte, so region 0 is 0x80 and region 2, stored in
    // the map as 3, would be 0x20.
    gs.clueMask[0][0] = 0x80;  // region 0 only
    askClue(0);
    Rig::clickPicture(c.clickX, 50);
    handleInput();
    EXPECT_EQ(gs.hitCount, c.hit ? 1 : 0);
    EXPECT_EQ(gs.missCount, c.hit ? 0 : 1);
  }
}

TEST(HitTest, AClickIsStoredBackInPictureCoordinates) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  // Mouse x is 27: halved it gives 13, less 6 is 7. Mouse y is 35, less 5 is 30.
  Rig::click(2 * (7 + 6) + 1, 30 + 5);  // the odd half-pixel floors
  handleInput();
  EXPECT_EQ(gs.mouseX, 7);
  EXPECT_EQ(gs.mouseY, 30);
}

TEST(PlayInput, TwoQuickClicksBetweenPassesAreJudgedOnce) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  Rig::clickPicture(150, 20);
  Rig::clickPicture(150, 21);
  handleInput();
  // The second pass would count another miss if the later click were still waiting.
  handleInput();
  EXPECT_EQ(gs.missCount, 1);
  EXPECT_EQ(gs.clueMisses, 1);
}

TEST(PlayInput, NoClickNoKeyDoesNothingAndTakesNoTime) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  // The pointer rests on the asked box, so only the lack of a click keeps this from being a hit.
  Rig::pointAt(fixtures::mouseX(40), fixtures::mouseY(40));
  const double start = m.now();
  handleInput();
  EXPECT_LT(m.now() - start, 1.0);
  EXPECT_EQ(gs.hitCount + gs.missCount, 0);
  EXPECT_TRUE(m.trace.tones.empty());
}

TEST(PlayInput, EscapeAsksToQuitBeforeAClickOfTheSamePassWhichStaysPending) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  Rig::key("\x1b");
  Rig::clickPicture(150, 20);  // a miss
  // The answer is scheduled ahead because the quit question is asked and answered inside the
  // handleInput call below.
  m.at(m.now() + 10, [] { Rig::key("n"); });
  handleInput();
  EXPECT_EQ(gs.gameOver, 0);
  EXPECT_EQ(gs.missCount, 0);
  EXPECT_EQ(m.trace.toneHz(), (std::vector<int>{2200, 2400}));  // the quit question
  handleInput();
  EXPECT_EQ(gs.missCount, 1);
}

TEST(PlayInput, EscapeAnsweredWithEscapeEndsTheGame) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  Rig::key("\x1b");
  m.at(m.now() + 10, [] { Rig::key("\x1b"); });
  handleInput();
  EXPECT_EQ(gs.gameOver, -1);
}

TEST(PlayInput, OtherKeysAreDroppedAndAKeyWithoutACharacterIsNotEscape) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  // The explicit length keeps the leading zero character, which would otherwise end the string at
  // once.
  Rig::key(std::string("\0\x1b", 2));  // a scan code that happens to be 27
  Rig::key("q");
  handleInput();
  handleInput();
  EXPECT_TRUE(m.trace.tones.empty());
  EXPECT_EQ(gs.gameOver, 0);
}

TEST(PlayInput, ThePointerHeldInTheBottomRightCornerPausesWithoutAClick) {
  Rig m(kPlaying);
  setUpBoxScreen();
  askClue(0);
  mouseLimitX(12, 410);
  mouseLimitY(5, 154);
  Rig::pointAt(639, 199);  // pushed against the range: (410, 154)
  // Scheduled before the call, since the pause runs inside handleInput.
  m.at(m.now() + 10, [] { Rig::pointAt(434, 161); });  // leave the pause
  handleInput();
  // An assertion that stops the test, because front() on an empty list is undefined.
  ASSERT_FALSE(m.trace.texts.empty());
  EXPECT_EQ(m.trace.texts.front().text, "Game Paused...");
  EXPECT_EQ(gs.hitCount + gs.missCount, 0);
}

}  // namespace
