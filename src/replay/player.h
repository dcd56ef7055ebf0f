// Plays a recording back: installed as the running host in front of a
// host that shows the game (the simulated one, or a window), it feeds the
// recorded input at the recorded platform calls, answers the tick count
// from the recording, and checks the digests. The host's own input is not
// the program's while it plays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "machine/feed_watch.h"
#include "machine/forwarding_host.h"
#include "replay/recording.h"

namespace replay {

// The exit status of a replay that left the recorded path.
inline constexpr int kDrifted = 5;

class Player final : public ForwardingHost, public FeedWatcher {
 public:
  Player(Host& host, Recording recording, DigestSource digests);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Called at every digest the replay passed (with its call), e.g. for a
  // screenshot there.
  std::function<void(int64_t call, const Digest&)> onDigest;
  // Called as the tick count the program reads is about to become `tick`
  // (the recorded one), e.g. to wait for the real clock there.
  std::function<void(int32_t tick)> onTick;

  // After the program has returned `status`: "" when the replay ended where
  // and as the recording did, else the message of the first difference.
  std::string finish(int status);
  // The first point where the replay left the recorded path ("" while on it).
  const std::string& drift() const { return drift_; }
  int64_t calls() const { return call_; }
  // The host stopped the program before the recording's end (the window
  // was closed, the simulated host's --max-ticks ran out).
  bool stoppedByHost() const { return hostStopped_; }
  // The call where the recording ends: its end line's, or for a recording
  // cut short the call of its last event.
  int64_t lastCall() const {
    if (recording_.ended) return recording_.endCall;
    return recording_.events.empty() ? 0 : recording_.events.back().call;
  }

  bool hasMouse() override { return recording_.mouse; }
  void poll() override;
  int32_t ticks() override { return tick_; }
  void tone(int frequency, int ticks) override;
  // The program's wait for input is answered by the recording: the host
  // behind (a simulated one would end its empty script there) is not told.
  void inputWanted() override {}

  void pointerFed(int, int) override {}
  void buttonFed(int, bool) override {}
  void keyFed(const std::string&) override {}
  void seeded(int32_t seed) override;

 private:
  void left(const std::string& what);
  void stop(int status);
  void checkDigest();
  void playCall();
  std::string lastAgreed() const;

  Recording recording_;
  DigestSource digests_;
  FeedWatcher* previous_ = nullptr;
  size_t next_ = 0;  // the first event not yet played
  int64_t call_ = 0;
  int32_t tick_ = 0;
  int64_t trigger_ = 0;
  int64_t agreedCall_ = -1;
  int agreedLine_ = 0;
  std::string drift_;
  bool stopped_ = false;
  bool hostStopped_ = false;
  int stopStatus_ = 0;
};

}  // namespace replay
