// The PC's clock and speaker timing as a host with a real clock keeps them:
// the BIOS tick count from the host's own counter, and the tone's wait for
// tick boundaries. The same for the window and the page.
#pragma once

#include <cstdint>

class Host;

namespace hosts {

// Ticks of the PC timer (kTimerHz / kTimerDivisor a second) counted from a
// start, read off a counter of `counterHz` steps a second. Exact: whole
// ticks and tick starts are worked out in integers, so a tick begins at the
// same counter value however often the clock is read.
class PcClock {
 public:
  PcClock(uint64_t start, uint64_t counterHz);
  // The tick that `count` lies in (a count before the start lies in tick 0).
  int32_t tickAt(uint64_t count) const;
  // The first counter value of tick `tick`.
  uint64_t tickStart(int32_t tick) const;
  // Ticks since the start, with their fraction.
  double preciseTicks(uint64_t count) const;
  uint64_t counterHz() const { return hz_; }
  uint64_t start() const { return start_; }
  // A reading of the host's counter, never earlier than the last one: a
  // counter that steps back (a page's clock, a core switch) must not take
  // the tick count back with it.
  uint64_t read(uint64_t count) {
    if (count > last_) last_ = count;
    return last_;
  }

 private:
  uint64_t start_, hz_, last_;
};

// The tone's wait, as on the PC: for each of `ticks` boundaries, note the low
// byte of the tick count and poll until it changes, so the first boundary
// may come at once and a tone of n ticks lasts between n - 1 and n ticks.
// Reads the clock and polls through `host` (its own ticks() and poll()).
void waitTickBoundaries(Host& host, int ticks);

}  // namespace hosts
