/*
 * Feeds one host counter to the tick clock and the idle rule, and times tones by polling for tick
 * boundaries.
 */
#include "hosts/common/live_host.h"

namespace hosts {

void LiveHost::startClock(uint64_t counterHz) {
  clock_ = PcClock(counter(), counterHz);
  idle_ = IdleRule(counterHz);
}

int32_t LiveHost::ticks() {
  idle_.clockRead();
  return clock_.tickAt(clock_.read(counter()));
}

// Unlike ticks(), this read does not count with the idle rule.
double LiveHost::preciseTicks() { return clock_.preciseTicks(clock_.read(counter())); }

void LiveHost::tone(int frequency, int ticks) {
  if (ticks <= 0) return;
  struct Silence {
    LiveHost& host;
    ~Silence() { host.sound(0); }
  } silence{*this};
  sound(frequency);
  waitTickBoundaries(*this, ticks);
}

}  // namespace hosts
