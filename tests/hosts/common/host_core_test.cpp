// What the window and the page share: the PC clock on a host's counter, the
// tone's wait for tick boundaries (in virtual time, so no load can move it),
// the buttons a host holds, and the size a picture is blown up to.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hosts/common/host_common.h"
#include "hosts/common/pc_clock.h"
#include "machine/host.h"
#include "machine/platform.h"

namespace {

// A host whose counter runs 1,000,000 a second and moves on by `step` at
// every poll: a game that polls while it waits sees time pass, and nothing
// else does.
class VirtualHost final : public Host {
 public:
  explicit VirtualHost(uint64_t step) : step_(step) {}
  bool hasMouse() override { return true; }
  void poll() override {
    count_ += step_;
    ++polls_;
  }
  int32_t ticks() override { return clock_.tickAt(count_); }
  double preciseTicks() override { return clock_.preciseTicks(count_); }
  void tone(int, int ticks) override { hosts::waitTickBoundaries(*this, ticks); }
  void setTicks(double ticks) { count_ = static_cast<uint64_t>(std::ceil(ticks * 1e6 / kTicksPerSecond)); }

  hosts::PcClock clock_{0, 1000000};
  uint64_t count_ = 0, step_;
  int polls_ = 0;
};

}  // namespace

TEST(PcClock, TicksBeginWhereThePcTimerSaysWhateverTheCounterRate) {
  const hosts::PcClock clock(1000, 1000000);  // a microsecond counter from 1000
  // One tick is 65536 / 1193182 s = 54925.4 microseconds.
  struct Case {
    uint64_t count;
    int32_t tick;
  } cases[] = {{0, 0}, {1000, 0}, {1000 + 54925, 0}, {1000 + 54926, 1}, {1000 + 549254, 9},
               {1000 + 549255, 10}};
  for (const Case& c : cases) EXPECT_EQ(clock.tickAt(c.count), c.tick) << c.count;
  for (int32_t tick : {1, 10, 18, 1000, 2147483647}) {
    const uint64_t start = clock.tickStart(tick);
    EXPECT_EQ(clock.tickAt(start), tick) << tick;
    EXPECT_EQ(clock.tickAt(start - 1), tick - 1) << tick;
  }
  EXPECT_NEAR(clock.preciseTicks(1000 + 1000000), kTicksPerSecond, 1e-9);
}

// The counter a host reads can step back (a page's clock is a float of
// milliseconds); the tick count the game sees never does.
TEST(PcClock, AReadingNeverGoesBackBeforeTheLastOne) {
  hosts::PcClock clock(1000, 1000000);
  struct Case {
    uint64_t count, seen;
  } cases[] = {{500, 1000}, {60000, 60000}, {59999, 60000}, {1000, 60000}, {200000, 200000}};
  for (const Case& c : cases) EXPECT_EQ(clock.read(c.count), c.seen) << c.count;
}

// A tone of n ticks waits for n boundaries of the low byte of the tick
// count: started at a tick's start it lasts n ticks, started late in a tick
// a little over n - 1; it never reads a tick beyond its n-th boundary.
TEST(ToneWait, EndsOnItsNthTickBoundary) {
  struct Case {
    double start;
    int ticks;
    double endsIn;  // the tick (with fraction) it ends in, at most one step after the boundary
  } cases[] = {{0.0, 1, 1.0}, {0.0, 2, 2.0}, {3.0, 3, 6.0}, {5.8, 2, 7.0}, {255.5, 1, 256.0},
               {254.0, 3, 257.0}};
  for (const Case& c : cases) {
    VirtualHost host(100);  // a poll every 100 microseconds
    host.setTicks(c.start);
    host.tone(1000, c.ticks);
    EXPECT_GE(host.preciseTicks(), c.endsIn) << c.start << " + " << c.ticks;
    EXPECT_LT(host.preciseTicks(), c.endsIn + 0.01) << c.start << " + " << c.ticks;
  }
}

TEST(ToneWait, NoTicksNoWait) {
  for (int ticks : {0, -3}) {
    VirtualHost host(100);
    host.tone(1000, ticks);
    EXPECT_EQ(host.polls_, 0) << ticks;
  }
}

TEST(HeldButtons, LetsGoOfEveryButtonItHoldsAndOnlyThose) {
  VirtualHost host(100);
  machine::resetMachine();
  setHost(&host);
  ASSERT_EQ(mouseReset(), -1);
  hosts::HeldButtons held;
  held.feed(1, true);
  held.feed(3, true);
  held.feed(3, false);
  EXPECT_TRUE(held.held(1));
  EXPECT_FALSE(held.held(2));
  EXPECT_FALSE(held.held(3));
  int16_t x, y, buttons;
  mouseState(x, y, buttons);
  EXPECT_EQ(buttons, 1);
  held.releaseAll();
  EXPECT_FALSE(held.held(1));
  mouseState(x, y, buttons);
  EXPECT_EQ(buttons, 0);
  setHost(nullptr);
}

TEST(Picture, OnlyAPictureThatIsNoWholeMultipleIsBlownUpFirst) {
  struct Case {
    hosts::Viewport vp;
    hosts::Size cover;
  } cases[] = {
      {{0, 0, 960, 600}, {0, 0}},     // square pixels at 3x
      {{0, 0, 960, 720}, {960, 800}},  // 4:3 at 3x
      {{0, 0, 320, 240}, {320, 400}},
      {{0, 0, 300, 187}, {320, 200}},  // smaller than the screen
  };
  for (const Case& c : cases) EXPECT_EQ(hosts::wholeMultipleCover(c.vp), c.cover) << c.vp.w << "x" << c.vp.h;
}
