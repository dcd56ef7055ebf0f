// The base of a host with a person at it and a real clock (the window, the
// page, any new one): the player has a pointer, the BIOS clock counts on the
// host's own counter and tells the idle rule each time the game reads it,
// and a tone lasts as many tick boundaries as the PC's did. A host derived
// from it gives its counter and its speaker, starts the clock, and polls,
// presents and sleeps itself (docs/architecture.md, "Adding a host").
#pragma once

#include <cstdint>

#include "hosts/common/idle_rule.h"
#include "hosts/common/pc_clock.h"
#include "machine/host.h"

namespace hosts {

class LiveHost : public Host {
 public:
  bool hasMouse() override { return true; }
  int32_t ticks() override;
  double preciseTicks() override;
  // sound(frequency), the wait for `ticks` boundaries (polling all the
  // while), then sound(0) however the wait ends (a window closed meanwhile
  // throws out of it).
  void tone(int frequency, int ticks) override;

 protected:
  // The host's monotonic counter, in the steps a second given to startClock.
  virtual uint64_t counter() const = 0;
  // The speaker's square wave at `frequency` Hz; 0 silences it.
  virtual void sound(int frequency) = 0;
  // Tick 0 begins now; the counter runs at `counterHz` steps a second. Call
  // it once, in the host's constructor.
  void startClock(uint64_t counterHz);

  PcClock clock_{0, 1};
  IdleRule idle_;
};

}  // namespace hosts
