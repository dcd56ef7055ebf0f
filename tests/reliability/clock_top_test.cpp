// Near the top of the tick count, where since + n no longer fits in 32 bits,
// and at the top itself, where the count holds: every wait still ends and
// no timed job is due early.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "hosts/sim/sim_host.h"
#include "runner/headless.h"
#include "game/shell/waits.h"
#include "support/fixtures.h"

namespace {

constexpr int32_t kTop = INT32_MAX;

TEST(TickArithmetic, HoldsAcrossTheTopOfTheCount) {
  struct Case {
    const char* what;
    int32_t now, since, ticks;
    bool reached, passed;
  };
  const Case cases[] = {
      {"far from the top", 100, 90, 10, true, false},
      {"one tick more", 101, 90, 10, true, true},
      {"short of a deadline beyond the top", kTop - 1, kTop - 5, 10, false, false},
      {"a deadline beyond the top ends at the top", kTop, kTop - 5, 10, true, false},
      {"a wait begun at the top ends at once", kTop, kTop, 2, true, false},
      {"a deadline exactly at the top", kTop, kTop - 9, 9, true, false},
      {"a job at the top is not due", kTop, kTop - 1, 9, true, false},
      {"negative counts", -5, -20, 9, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ticksReached(c.now, c.since, c.ticks), c.reached);
    EXPECT_EQ(ticksPassed(c.now, c.since, c.ticks), c.passed);
  }
}

// The runner started just below the top: the game's waits (its start-up, a
// picture's go-on prompt, a level's intro) all end, so the first clue comes
// up long before the tick budget runs out, with the count held at the top.
TEST(TickArithmetic, TheRunnerNearTheTopOfTheClockFinishesItsWaits) {
  fixtures::TempDir dir;
  fixtures::writeFixtureDir(dir.path(), {{"tiny.snp", fixtures::tinyGame(1, true)}});
  for (int32_t start : {kTop - 200, kTop - 3}) {
    SCOPED_TRACE(start);
    std::filesystem::remove(dir.file("top.json"));
    SimOptions options;
    options.startTick = start;
    options.maxTicks = 20000;
    const std::string script =
        "wait 5\nclick 170 170\nwait 300\nclick\nwait 100\nclick\nwait 100\nclick\n"
        "until clueNumber >= 1 within 5000\ndump top.json\n";
    EXPECT_EQ(runHeadless(dir.path(), options, script), kRunOk);
    EXPECT_FALSE(fixtures::readWholeFile(dir.file("top.json")).empty()) << "the script did not get to its end";
  }
}

}  // namespace
