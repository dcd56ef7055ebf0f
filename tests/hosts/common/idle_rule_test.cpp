// The idle rule on a counter of a million steps a second: when a game that
// polls goes to sleep, and until when.
#include "hosts/common/idle_rule.h"

#include <gtest/gtest.h>

namespace {

using Seen = hosts::IdleRule::Seen;
constexpr uint64_t kHz = 1000000;
constexpr uint64_t kBusy = 50;        // the rule's busy moment, in counts
constexpr uint64_t kLongest = 250000;  // its longest sleep

// A rule driven call by call; `calls` runs quiet calls 1 count apart and
// says at which of them the rule first said to sleep (0: none).
struct Driven {
  hosts::IdleRule rule{kHz};
  uint64_t now = 1000;
  int32_t tick = 0;
  bool call(bool drew = false, Seen seen = Seen::nothing, bool mayIdle = true) {
    return rule.quiet(++now, tick, drew, seen, mayIdle);
  }
  int firstSleep(int calls) {
    for (int i = 1; i <= calls; ++i)
      if (call()) return i;
    return 0;
  }
};

TEST(IdleRule, SleepsOnlyAfterQuietCallsAndTheBusyMoment) {
  struct Case {
    const char* what;
    bool drew;
    Seen seen;
    int firstSleep;  // counted from the call that brought it
  };
  const Case cases[] = {
      // Eight quiet calls and 50 counts after the activity, whichever is later.
      {"the game drew", true, Seen::nothing, static_cast<int>(kBusy)},
      {"input arrived", false, Seen::input, static_cast<int>(kBusy)},
      // A pointer move alone gives the game its calls, not the busy moment.
      {"the pointer moved", false, Seen::pointer, hosts::IdleRule::kQuietCalls},
  };
  for (const Case& c : cases) {
    Driven d;
    d.now += 1000;  // long after the start: no busy moment left
    EXPECT_EQ(d.firstSleep(20), hosts::IdleRule::kQuietCalls) << c.what;
    EXPECT_FALSE(d.call(c.drew, c.seen)) << c.what;
    EXPECT_EQ(d.firstSleep(200), c.firstSleep) << c.what;
  }
}

TEST(IdleRule, ANewTickCountsOnlyForAGameThatReadsTheClock) {
  Driven d;
  d.now += 1000;
  ASSERT_GT(d.firstSleep(20), 0);
  d.tick = 1;  // waiting for input alone: a new tick is no moment for it
  EXPECT_TRUE(d.call());
  d.rule.clockRead();
  d.tick = 2;
  EXPECT_FALSE(d.call()) << "a tick boundary is due jobs' moment";
  EXPECT_EQ(d.firstSleep(200), static_cast<int>(kBusy));
}

// A wait that reads the clock at every pass (a tick wait, the click-to-go-on
// wait's blink) has looked at the new tick and found nothing due once it
// read the clock three times: it sleeps after its quiet calls, without
// spinning through the busy moment. The play loop reads the clock twice a
// pass, so two reads are not yet a whole pass.
TEST(IdleRule, AGameThatWentRoundItsWaitSleepsWithoutTheBusyMoment) {
  struct Case {
    int readsPerCall;  // clock reads before each quiet call, for the first calls
    int readingCalls;
    int firstSleep;
  };
  const Case cases[] = {
      {0, 0, static_cast<int>(kBusy)},
      {1, 2, static_cast<int>(kBusy)},
      {1, 3, hosts::IdleRule::kQuietCalls},
      {1, 200, hosts::IdleRule::kQuietCalls},
      {3, 1, hosts::IdleRule::kQuietCalls},  // read three times within one call
  };
  for (const Case& c : cases) {
    Driven d;
    d.now += 1000;
    ASSERT_GT(d.firstSleep(20), 0);
    d.rule.clockRead();
    d.tick = 1;
    ASSERT_FALSE(d.call()) << "the new tick is activity";
    int first = 0;
    for (int i = 1; i <= 200 && first == 0; ++i) {
      if (i <= c.readingCalls)
        for (int r = 0; r < c.readsPerCall; ++r) d.rule.clockRead();
      if (d.call()) first = i;
    }
    EXPECT_EQ(first, c.firstSleep) << c.readsPerCall << " reads a call in " << c.readingCalls << " calls";
  }
}

TEST(IdleRule, ACallerThatKeepsThePaceNeverSleeps) {
  Driven d;
  d.now += 1000;
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(d.call(false, Seen::nothing, false));
  EXPECT_TRUE(d.call()) << "quiet all along, it sleeps at once when it may";
}

TEST(IdleRule, SleepsUntilTheFirstMomentAnythingCanChange) {
  struct Case {
    const char* what;
    bool clockRead;
    uint64_t nextTick, frameDue, wake;
  };
  const uint64_t now = 5000000;
  const Case cases[] = {
      {"the clock is watched: the next tick boundary", true, now + 30000, 0, now + 30000},
      {"waiting for input alone: the longest sleep", false, now + 30000, 0, now + kLongest},
      {"a frame held back comes first", true, now + 30000, now + 8000, now + 8000},
      {"a frame held back, waiting for input", false, now + 30000, now + 8000, now + 8000},
      {"a frame later than the tick", true, now + 30000, now + 40000, now + 30000},
  };
  for (const Case& c : cases) {
    hosts::IdleRule rule(kHz);
    if (c.clockRead) rule.clockRead();
    EXPECT_EQ(rule.wakeAt(now, c.nextTick, c.frameDue), c.wake) << c.what;
  }
  // A host that is woken by every event it gets (the page) may sleep longer.
  EXPECT_EQ(hosts::IdleRule(kHz, 10).wakeAt(now, now + 30000, 0), now + 10 * kHz);
}

TEST(IdleRule, WhatASleepBroughtCountsAsWhatAPollBrings) {
  for (Seen seen : {Seen::nothing, Seen::pointer, Seen::input}) {
    Driven d;
    d.now += 1000;
    ASSERT_GT(d.firstSleep(20), 0);
    d.rule.clockRead();
    d.rule.woke(d.now, seen);
    // The game got going again: it reads the clock anew before the next tick counts.
    const int expected = seen == Seen::nothing ? 1 : seen == Seen::pointer ? hosts::IdleRule::kQuietCalls
                                                                             : static_cast<int>(kBusy);
    EXPECT_EQ(d.firstSleep(200), expected) << static_cast<int>(seen);
    EXPECT_EQ(d.rule.wakeAt(d.now, d.now + 10, 0), seen == Seen::nothing ? d.now + 10 : d.now + kLongest)
        << "the clock read before the sleep counts only while nothing happened";
  }
}

}  // namespace
