// The pace of a recording played as a demo: for each platform call, the tick
// the recorded game had reached by then.
//
// A recording says the time only where the game read a new tick. Between two
// such reads the calls are spread evenly over the ticks that passed, so a
// screen that never reads the clock (the selection screen waiting for a
// click) still plays at about its recorded speed instead of at the speed of
// the host's own polling. Past the last read the recording's mean rate goes on.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "replay/recording.h"

class DemoPace {
 public:
  explicit DemoPace(const replay::Recording& r) {
    anchors_.push_back({0, r.startTick});
    for (const replay::Event& e : r.events)
      if (e.kind == replay::Event::kTick && e.call > anchors_.back().call) anchors_.push_back({e.call, e.value});
  }

  // The recorded tick at `call`, or nothing when the recording never read the
  // clock (then there is no pace to keep).
  bool known() const { return anchors_.size() > 1; }
  int64_t tickAt(int64_t call) const {
    const auto after = std::upper_bound(anchors_.begin(), anchors_.end(), call,
                                        [](int64_t c, const Anchor& a) { return c < a.call; });
    if (after == anchors_.end()) {
      const Anchor& first = anchors_.front();
      const Anchor& last = anchors_.back();
      return along(last, first, last, call);
    }
    return along(*(after - 1), *(after - 1), *after, call);
  }

 private:
  struct Anchor {
    int64_t call;
    int64_t tick;
  };
  // The tick at `call`, going on from `from` at the rate from `a` to `b`; in
  // 128 bits, as a recording may name absurd call numbers.
  static int64_t along(const Anchor& from, const Anchor& a, const Anchor& b, int64_t call) {
    __int128 tick = from.tick;
    if (b.call > a.call) tick += static_cast<__int128>(call - from.call) * (b.tick - a.tick) / (b.call - a.call);
    return static_cast<int64_t>(std::clamp<__int128>(tick, INT32_MIN, INT32_MAX));
  }

  std::vector<Anchor> anchors_;
};
