// The idle rule: when a waiting game lets the processor sleep, for how long,
// and what wakes it. Every host with a real clock follows it (the window's
// poll and sleep, the page's poll and rest), so a game costs the same to wait
// on either.
//
// The game busy-waits on the clock, the keys and the button presses, calling
// the host all the time. At each call the host tells the rule what the call
// saw; the rule answers whether to sleep now, and until when:
// - Activity (the game drew, input arrived, or a tick boundary passed while
//   the game was reading the clock) keeps the game awake for a few calls and
//   a short moment, so that jobs due at that moment run on time. A game that
//   has read the clock three times since, and made its few calls, has gone
//   round its wait at least once and found nothing due: it sleeps without
//   the moment (a wait that wakes at every tick then costs a few calls, not
//   the moment's spin).
// - A pointer move alone is the host's to draw: the game gets its few calls
//   to look at the new place, and then sleeps again. A moving pointer thus
//   wakes the game once per motion event.
// - Asleep, the game waits for the first moment at which something it waits
//   for can change by itself: the next tick boundary when it read the clock
//   since it last did something (a tone's end and every tick wait are tick
//   boundaries), else the longest sleep; a frame the host holds back, if
//   that comes first. Any input event ends the sleep at once: the host's
//   wait returns on it (the window's on the window system's connection,
//   the page's on its event handlers).
#pragma once

#include <cstdint>

namespace hosts {

class IdleRule {
 public:
  // What a call (or a sleep) brought from the player.
  enum class Seen { nothing, pointer, input };

  // On the host's counter of `counterHz` steps a second; a game waiting
  // for input alone sleeps at most `longestSleepSeconds` at a time.
  explicit IdleRule(uint64_t counterHz = 1, double longestSleepSeconds = kLongestSleepSeconds);

  // The game read the clock.
  void clockRead() {
    clockRead_ = true;
    if (reads_ < kPassReads) ++reads_;
  }
  // One platform call at `now`, in tick `tick`: whether the host is to sleep
  // now (never while `mayIdle` is false: a caller that keeps the pace itself).
  bool quiet(uint64_t now, int32_t tick, bool gameDrew, Seen seen, bool mayIdle = true);
  // Until when to sleep from `now`: `nextTick` is the start of the next tick
  // boundary, `frameDue` when a held-back frame is due (0: none). A value at
  // or before `now` means not to sleep.
  uint64_t wakeAt(uint64_t now, uint64_t nextTick, uint64_t frameDue) const;
  // The sleep ended at `now`, having brought `seen`.
  void woke(uint64_t now, Seen seen);

  // A call that changed nothing counts towards sleeping only after this many.
  static constexpr int kQuietCalls = 8;
  // ...and not within this long of the last activity.
  static constexpr double kBusySeconds = 0.00005;
  // ...unless the game has read the clock this many times since (the play
  // loop reads it twice a pass, a tick wait once).
  static constexpr int kPassReads = 3;
  // A game that waits for input alone is still woken this often, in case
  // (the window's default).
  static constexpr double kLongestSleepSeconds = 0.25;

 private:
  uint64_t busy_, longest_;
  uint64_t activeSince_ = 0;
  int32_t lastTick_ = -1;
  int quietCalls_ = 0;
  int reads_ = 0;  // clock reads since the game last did something
  bool clockRead_ = false;  // since the game last did something
};

}  // namespace hosts
