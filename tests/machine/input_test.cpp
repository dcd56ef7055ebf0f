#include <gtest/gtest.h>

#include <set>
#include <string>

#include "machine/machine_test.h"
#include "game/shell/shell.h"

namespace {

using MouseTest = MachineTest;

struct Reading {
  int16_t x, y, buttons;
};
Reading state() {
  Reading r{};
  mouseState(r.x, r.y, r.buttons);
  return r;
}

struct Presses {
  int16_t down, count, x, y;
};
Presses presses(int16_t button = 1) {
  Presses p{};
  mousePresses(button, p.down, p.count, p.x, p.y);
  return p;
}

TEST_F(MouseTest, TwoClicksBetweenQueriesCountTwoAtTheSecondPlace) {
  machine::feedPointerPosition(100, 50);
  machine::feedButton(1, true);
  machine::feedButton(1, false);
  machine::feedPointerPosition(300, 120);
  machine::feedButton(1, true);
  machine::feedButton(1, false);
  const Presses first = presses();
  EXPECT_EQ(first.count, 2);
  EXPECT_EQ(first.x, 300);
  EXPECT_EQ(first.y, 120);
  EXPECT_EQ(presses().count, 0);
}

TEST_F(MouseTest, HoldingAButtonIsOnePressAndShowsInTheMask) {
  machine::feedButton(1, true);
  machine::feedButton(1, true);  // no change: not a new press
  machine::feedButton(2, true);
  EXPECT_EQ(state().buttons, 3);
  const Presses p = presses(1);
  EXPECT_EQ(p.count, 1);
  EXPECT_EQ(p.down, 3);
  EXPECT_EQ(presses(2).count, 1);
  EXPECT_EQ(presses(3).count, 0);
  EXPECT_EQ(presses(0).count, 0);  // not a button
  machine::feedButton(1, false);
  EXPECT_EQ(state().buttons, 2);
}

TEST_F(MouseTest, TheResetCentresThePointerOnTheWholeScreenHidden) {
  const Reading r = state();
  EXPECT_EQ(r.x, 320);
  EXPECT_EQ(r.y, 100);
  const auto p = machine::pointer();
  EXPECT_FALSE(p.shown);
  EXPECT_EQ(p.xMin, 0);
  EXPECT_EQ(p.xMax, 639);
  EXPECT_EQ(p.yMin, 0);
  EXPECT_EQ(p.yMax, 199);
  machine::feedPointerPosition(639, 199);
  EXPECT_EQ(state().x / 2, 319);
}

TEST_F(MouseTest, ShowNeverRaisesTheCounterAboveZero) {
  struct Step {
    void (*call)();
    bool shown;
  };
  const Step steps[] = {
      {mouseShow, true}, {mouseShow, true},  {mouseHide, false}, {mouseShow, true},
      {mouseHide, false}, {mouseHide, false}, {mouseShow, false}, {mouseShow, true},
  };
  int i = 0;
  for (const Step& s : steps) {
    s.call();
    EXPECT_EQ(machine::pointer().shown, s.shown) << "step " << i++;
  }
}

TEST_F(MouseTest, LimitsConfineThePointerAtOnceAndFromThenOn) {
  machine::feedPointerPosition(600, 190);
  mouseLimitX(12, 410);
  mouseLimitY(5, 154);
  EXPECT_EQ(state().x, 410);
  EXPECT_EQ(state().y, 154);
  const std::pair<int, int> tries[] = {{0, 0}, {639, 199}, {-50, 300}, {200, 100}};
  for (auto [x, y] : tries) {
    machine::feedPointerPosition(x, y);
    const Reading r = state();
    EXPECT_TRUE(r.x >= 12 && r.x <= 410 && r.y >= 5 && r.y <= 154) << r.x << "," << r.y;
  }
  mouseSetPosition(500, 2);
  EXPECT_EQ(state().x, 410);
  EXPECT_EQ(state().y, 5);
  mouseLimitX(410, 12);  // backwards: the same range
  EXPECT_EQ(machine::pointer().xMin, 12);
  EXPECT_EQ(machine::pointer().xMax, 410);
  EXPECT_EQ(rig.trace.events[0], "limits 12 410 0 199");
  EXPECT_EQ(rig.trace.events[1], "limits 12 410 5 154");
}

TEST_F(MouseTest, SetPositionMovesThePointerAndTellsTheHost) {
  mouseSetPosition(214, 78);
  EXPECT_EQ(state().x, 214);
  EXPECT_EQ(state().y, 78);
  ASSERT_FALSE(rig.warped.empty());
  EXPECT_EQ(rig.warped.back(), (std::pair<int, int>{214, 78}));
  EXPECT_EQ(rig.trace.events.back(), "warp 214 78");
}

TEST_F(MouseTest, AShapeNeedsSixtyFourBytesAndIgnoresTheRest) {
  std::string shape(65, '\0');
  shape[0] = '\x34', shape[1] = '\x12';    // screen mask row 0
  shape[32] = '\x78', shape[33] = '\x56';  // pointer mask row 0
  shape[64] = '\xFF';
  mouseSetShape(2, 5, shape);
  auto p = machine::pointer();
  EXPECT_EQ(p.screenMask[0], 0x1234);
  EXPECT_EQ(p.pointerMask[0], 0x5678);
  EXPECT_EQ(p.hotX, 2);
  EXPECT_EQ(p.hotY, 5);
  EXPECT_EQ(rig.trace.events.back(), "shape 2 5");
  rig.trace.events.clear();
  mouseSetShape(9, 9, std::string(63, '\xFF'));
  p = machine::pointer();
  EXPECT_EQ(p.screenMask[0], 0x1234);
  EXPECT_EQ(p.hotX, 2);
  EXPECT_TRUE(rig.trace.events.empty());
}

TEST(NoMouse, EveryMouseCallIsSilentAndReadsZero) {
  Rig rig({.mouse = false, .switchedOn = false});
  EXPECT_EQ(mouseReset(), 0);
  machine::feedPointerPosition(100, 100);
  machine::feedButton(1, true);
  mouseShow();
  mouseSetPosition(5, 5);
  mouseLimitX(10, 20);
  mouseSetShape(1, 1, std::string(64, '\0'));
  int16_t x = 1, y = 1, b = 1;
  mouseState(x, y, b);
  EXPECT_EQ(x | y | b, 0);
  int16_t down = 1, count = 1;
  mousePresses(1, down, count, x, y);
  EXPECT_EQ(down | count | x | y, 0);
  EXPECT_FALSE(machine::pointer().shown);
  EXPECT_TRUE(rig.warped.empty());
}

// --- the pointer as the player sees it ----------------------------------------------

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{170, 0, 0};

Rgb viewAt(int x, int y) {
  static std::array<uint8_t, 320 * 200 * 3> rgb;
  machine::composeView(rgb, true);
  const uint8_t* p = &rgb[(y * 320 + x) * 3];
  return {p[0], p[1], p[2]};
}

TEST_F(MouseTest, TheLensCrossCentreLiesOnTheReportedPosition) {
  fillBox(0, 0, 319, 199, 4);  // red under the pointer
  setLensPointer();
  mouseSetPosition(214, 78);
  mouseShow();
  const int x = 107, y = 78;
  EXPECT_EQ(viewAt(x, y), kWhite);          // the cross's centre
  EXPECT_EQ(viewAt(x, y - 1), kWhite);      // its arms
  EXPECT_EQ(viewAt(x - 1, y), kWhite);
  EXPECT_EQ(viewAt(x - 2, y), kRed);        // the clear inside of the ring
  EXPECT_EQ(viewAt(x - 6, y), kWhite);      // the ring
  EXPECT_EQ(viewAt(x - 7, y), kBlack);      // its outer edge
  EXPECT_EQ(viewAt(x - 7, y - 7), kRed);    // a transparent corner
  EXPECT_EQ(rig.trace.events.back(), "warp 214 78");
}

TEST_F(MouseTest, TheHandPointsWithTheTopOfItsFinger) {
  fillBox(0, 0, 319, 199, 4);
  setHandPointer();
  EXPECT_EQ(machine::pointer().hotX, 3);
  EXPECT_EQ(machine::pointer().hotY, 0);
  mouseSetPosition(200, 100);
  mouseShow();
  const int x = 100, y = 100;
  EXPECT_EQ(viewAt(x, y), kBlack);        // the fingertip's top row
  EXPECT_EQ(viewAt(x + 1, y), kBlack);
  EXPECT_EQ(viewAt(x - 1, y), kRed);      // the finger's left edge is below
  EXPECT_EQ(viewAt(x + 2, y), kRed);
  EXPECT_EQ(viewAt(x - 1, y + 1), kBlack);  // ...here
  EXPECT_EQ(viewAt(x, y + 1), kWhite);    // the finger itself
  EXPECT_EQ(viewAt(x - 3, y + 8), kBlack);
  EXPECT_EQ(viewAt(x - 2, y + 8), kWhite);  // the thumb
}

// A presenter that recomposes only where the pointer was and is gets the
// same pixels there as composing the whole view, and nothing else changes;
// the square is clipped where the pointer hangs off the screen.
TEST_F(MouseTest, ComposingAnAreaGivesTheWholeViewsPixelsThereAndOnlyThere) {
  for (int y = 0; y < 200; ++y) fillBox(0, static_cast<int16_t>(y), 319, static_cast<int16_t>(y), static_cast<int16_t>(y % 7 + 1));
  setLensPointer();
  mouseShow();
  struct Case {
    int16_t x, y;
    machine::ScreenArea square;
  } cases[] = {{214, 78, {100, 71, 16, 16}}, {0, 0, {0, 0, 9, 9}}, {639, 199, {312, 192, 8, 8}}};
  for (const Case& c : cases) {
    mouseSetPosition(c.x, c.y);
    const machine::ScreenArea square = machine::pointerSquare(machine::pointer());
    EXPECT_EQ(square, c.square) << c.x << "," << c.y;
    static RgbScreen whole, part;
    machine::composeView(whole, true);
    part.fill(0x5A);
    machine::composeArea(part, square, true);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= square.x && x < square.x + square.w && y >= square.y && y < square.y + square.h;
        const size_t i = (static_cast<size_t>(y) * 320 + x) * 3;
        for (int ch = 0; ch < 3; ++ch)
          ASSERT_EQ(part[i + ch], inside ? whole[i + ch] : 0x5A) << c.x << "," << c.y << " at " << x << "," << y;
      }
  }
}

TEST_F(MouseTest, ThePointerStaysWhiteWhenTheGameRedefinesEntryFifteen) {
  setLensPointer();
  mouseSetPosition(214, 78);
  mouseShow();
  setPaletteEntry(15, 0, 0, 0);
  EXPECT_EQ(viewAt(107, 78), kWhite);
}

TEST_F(MouseTest, AHiddenPointerIsNotComposedAndBothMasksSetInverts) {
  fillBox(0, 0, 319, 199, 4);
  std::string shape(64, '\xFF');  // every pixel: screen mask 1, pointer mask 1
  mouseSetShape(0, 0, shape);
  mouseSetPosition(0, 0);
  EXPECT_EQ(viewAt(0, 0), kRed);  // still hidden
  mouseShow();
  EXPECT_EQ(viewAt(0, 0), (Rgb{85, 255, 255}));
  EXPECT_EQ(viewAt(16, 0), kRed);
}

// --- keyboard -------------------------------------------------------------------

TEST_F(MouseTest, KeysComeOutOneACallInTheOrderTyped) {
  EXPECT_EQ(readKey(), "");
  machine::feedKey("y");
  machine::feedKey(std::string("\0H", 2));  // up arrow: no character
  machine::feedKey("\x1B");
  EXPECT_EQ(readKey(), "y");
  EXPECT_EQ(readKey(), std::string("\0H", 2));
  EXPECT_EQ(readKey(), "\x1B");
  EXPECT_EQ(readKey(), "");
}

// --- clock, speaker, random -----------------------------------------------------------

TEST_F(MouseTest, TonesBelowThirtySevenHertzAreSkippedWithoutDelay) {
  struct Case {
    int hz, ticks;
    bool sounds;
    int waits;
    bool traced;
  };
  const Case cases[] = {
      {36, 7, false, 0, false}, {37, 1, true, 1, true},   {2000, 2, true, 2, true},
      {1000, 0, false, 0, true}, {1000, -3, false, 0, true}, {-5, 9, false, 0, false},
  };
  for (const Case& c : cases) {
    rig.sounded.clear();
    rig.trace.events.clear();
    const int32_t before = tickCount();
    speakerTone(c.hz, c.ticks);
    EXPECT_EQ(!rig.sounded.empty(), c.sounds) << c.hz << " " << c.ticks;
    EXPECT_EQ(tickCount() - before, c.waits) << c.hz << " " << c.ticks;
    EXPECT_EQ(!rig.trace.events.empty(), c.traced) << c.hz << " " << c.ticks;
  }
}

TEST(Random, TheSameSeedGivesTheSameSequenceInTheUnitInterval) {
  auto draw = [](int32_t seed) {
    seedRandom(seed);
    std::vector<float> v;
    for (int i = 0; i < 1000; ++i) v.push_back(randomUnit());
    return v;
  };
  const auto a = draw(123456), b = draw(123456), c = draw(123457);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  std::set<float> distinct(a.begin(), a.end());
  EXPECT_GT(distinct.size(), 990u);
  for (float f : a) EXPECT_TRUE(f >= 0.0f && f < 1.0f);
  // Spread over the interval: each tenth gets a fair share.
  int tenths[10] = {};
  for (float f : a) ++tenths[static_cast<int>(f * 10)];
  for (int n : tenths) EXPECT_GT(n, 60);
}

TEST(Random, SequencesDoNotDependOnTheMachineOrCompiler) {
  // Pinned draws (in units of 2^-24): recorded runs replay only if every
  // build draws exactly these.
  struct Case {
    int32_t seed;
    std::array<int, 3> draws;
  };
  const Case cases[] = {{0, {14819496, 7239838, 443485}}, {12345, {11418506, 1759497, 4218416}}};
  for (const Case& c : cases) {
    seedRandom(c.seed);
    for (int expected : c.draws) EXPECT_EQ(static_cast<int>(randomUnit() * 16777216.0f), expected) << c.seed;
  }
}

}  // namespace
