#include "hosts/common/pc_clock.h"

#include <algorithm>

#include "machine/host.h"
#include "machine/platform.h"

namespace hosts {

namespace {
constexpr int kTickLowByte = 0xFF;
}  // namespace

PcClock::PcClock(uint64_t start, uint64_t counterHz)
    : start_(start), hz_(std::max<uint64_t>(counterHz, 1)), last_(start) {}

int32_t PcClock::tickAt(uint64_t count) const {
  const unsigned __int128 elapsed = std::max(count, start_) - start_;
  return static_cast<int32_t>(elapsed * kTimerHz / (kTimerDivisor * hz_));
}

uint64_t PcClock::tickStart(int32_t tick) const {
  const unsigned __int128 scaled =
      static_cast<unsigned __int128>(static_cast<uint32_t>(tick)) * kTimerDivisor * hz_;
  return start_ + static_cast<uint64_t>((scaled + kTimerHz - 1) / kTimerHz);
}

double PcClock::preciseTicks(uint64_t count) const {
  return double(std::max(count, start_) - start_) * double(kTimerHz) / (double(kTimerDivisor) * double(hz_));
}

void waitTickBoundaries(Host& host, int ticks) {
  for (int boundary = 0; boundary < ticks; ++boundary) {
    const int low = host.ticks() & kTickLowByte;
    while ((host.ticks() & kTickLowByte) == low) host.poll();
  }
}

}  // namespace hosts
