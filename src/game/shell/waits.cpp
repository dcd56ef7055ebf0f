#include "game/shell/waits.h"

#include <algorithm>
#include <limits>

#include "machine/platform.h"

namespace {
constexpr int16_t kBlipHz = 2000, kBlipTicks = 2;

// since + ticks, worked out in 64 bits: near the top of the 32-bit count
// the sum does not fit.
int64_t later(int32_t since, int32_t ticks) { return int64_t{since} + ticks; }
}  // namespace

// The count stops at its top rather than wrap; a wait that would end beyond
// the top ends there, since no later tick will come.
bool ticksReached(int32_t now, int32_t since, int32_t ticks) {
  return now >= std::min<int64_t>(later(since, ticks), std::numeric_limits<int32_t>::max());
}

// A timed job is never due while the count holds at its top: a loop that
// checks it keeps reading its input instead of repeating the job for ever.
bool ticksPassed(int32_t now, int32_t since, int32_t ticks) { return now > later(since, ticks); }

void waitTicksFrom(int32_t since, int32_t ticks) {
  while (!ticksReached(tickCount(), since, ticks)) {
  }
}

void waitTicks(int32_t ticks) { waitTicksFrom(tickCount(), ticks); }

void waitOneTick() { waitTicks(1); }

void blip() {
  speakerTone(kBlipHz, kBlipTicks);
  waitTicks(kBlipTicks);
}

void threeBlips() {
  for (int i = 0; i < 3; ++i) blip();
}
