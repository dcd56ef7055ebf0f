// The window in front of a recording played back: each platform call waits
// for the real clock to reach the tick the recorded game had reached at that
// call, and a call that is behind runs at once, without the host's idling.
// A recording that never read the clock has no pace to keep: it plays as
// fast as the game goes (the host's idling would wait for input that only
// the recording brings).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "machine/forwarding_host.h"
#include "programs/demo_pace.h"
#include "replay/recording.h"

class PacedHost final : public ForwardingHost {
 public:
  // `pollAwake` polls the host behind without letting it sleep (the
  // window's SdlHost::pollAwake).
  PacedHost(Host& host, std::function<void()> pollAwake, const replay::Recording& recording)
      : ForwardingHost(host),
        pollAwake_(std::move(pollAwake)),
        pace_(recording),
        hostStart_(host.ticks()),
        recordedStart_(recording.startTick) {}

  void poll() override {
    ++call_;
    if (!pace_.known()) return pollAwake_();
    const int64_t due = pace_.tickAt(call_) - recordedStart_;
    while (int64_t{behind().ticks()} - hostStart_ < due) behind().poll();
    pollAwake_();
  }

 private:
  std::function<void()> pollAwake_;
  DemoPace pace_;
  int64_t call_ = 0;
  const int64_t hostStart_, recordedStart_;
};
