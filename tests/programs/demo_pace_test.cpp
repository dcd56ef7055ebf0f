// The window's demo pace: the tick a recorded game had reached at each call.
#include <gtest/gtest.h>

#include <climits>

#include "programs/demo_pace.h"

namespace {

replay::Recording recordingWithTicks(int32_t start, std::initializer_list<std::pair<int64_t, int32_t>> reads) {
  replay::Recording r;
  r.startTick = start;
  for (const auto& [call, tick] : reads) {
    replay::Event e;
    e.kind = replay::Event::kTick;
    e.call = call;
    e.value = tick;
    r.events.push_back(e);
  }
  return r;
}

}  // namespace

// Between two reads of the clock the calls share the ticks evenly; a read is
// exact; past the last one the recording's mean rate goes on.
TEST(DemoPace, CallsBetweenClockReadsAreSpreadOverTheTicksThatPassed) {
  replay::Recording r = recordingWithTicks(100, {{100, 110}, {300, 112}});
  replay::Event move;  // other events do not pace
  move.kind = replay::Event::kMove;
  move.call = 150;
  r.events.insert(r.events.begin() + 1, move);
  const DemoPace pace(r);
  ASSERT_TRUE(pace.known());
  struct Case {
    int64_t call, tick;
  } cases[] = {{0, 100}, {1, 100}, {50, 105}, {99, 109}, {100, 110}, {200, 111}, {299, 111},
               {300, 112}, {600, 124}};
  for (const Case& c : cases) EXPECT_EQ(pace.tickAt(c.call), c.tick) << "call " << c.call;
}

TEST(DemoPace, ARecordingThatNeverReadTheClockHasNoPace) {
  EXPECT_FALSE(DemoPace(recordingWithTicks(7, {})).known());
}

TEST(DemoPace, AbsurdCallNumbersStayWithinTheClock) {
  const DemoPace pace(recordingWithTicks(0, {{10, 1000}}));
  EXPECT_EQ(pace.tickAt(INT64_MAX), INT32_MAX);
}
