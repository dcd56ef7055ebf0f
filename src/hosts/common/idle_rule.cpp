#include "hosts/common/idle_rule.h"

#include <algorithm>

namespace hosts {

IdleRule::IdleRule(uint64_t counterHz, double longestSleepSeconds)
    : busy_(static_cast<uint64_t>(kBusySeconds * double(counterHz))),
      longest_(std::max<uint64_t>(static_cast<uint64_t>(longestSleepSeconds * double(counterHz)), 1)) {}

bool IdleRule::quiet(uint64_t now, int32_t tick, bool gameDrew, Seen seen, bool mayIdle) {
  // A new tick is a moment for jobs only in a game that watches the clock.
  const bool newTick = tick != lastTick_ && clockRead_;
  lastTick_ = tick;
  const bool active = gameDrew || newTick || seen == Seen::input;
  if (active || seen == Seen::pointer) {
    quietCalls_ = 0;
    if (active) activeSince_ = now;
    clockRead_ = false;
    reads_ = 0;
    return false;
  }
  if (quietCalls_ < kQuietCalls) ++quietCalls_;
  return mayIdle && quietCalls_ >= kQuietCalls && (reads_ >= kPassReads || now - activeSince_ >= busy_);
}

uint64_t IdleRule::wakeAt(uint64_t now, uint64_t nextTick, uint64_t frameDue) const {
  uint64_t due = clockRead_ ? nextTick : now + longest_;
  if (frameDue != 0) due = std::min(due, frameDue);
  return due;
}

void IdleRule::woke(uint64_t now, Seen seen) {
  if (seen == Seen::nothing) return;
  quietCalls_ = 0;
  if (seen == Seen::input) activeSince_ = now;
  clockRead_ = false;
  reads_ = 0;
}

}  // namespace hosts
