#include "replay/player.h"

#include <exception>

namespace replay {

namespace {

int64_t readTrigger(const DigestSource& d) {
  for (const NamedValue& f : d.fields)
    if (f.name == d.trigger) return f.read();
  return 0;
}

}  // namespace

Player::Player(Host& host, Recording recording, DigestSource digests)
    : ForwardingHost(host), recording_(std::move(recording)), digests_(std::move(digests)) {
  tick_ = recording_.startTick;
  trigger_ = readTrigger(digests_);
  previous_ = feedWatcher();
  setFeedWatcher(this);
}

Player::~Player() {
  if (feedWatcher() == this) setFeedWatcher(previous_);
}

void Player::stop(int status) {
  stopped_ = true;
  stopStatus_ = status;
  // Not while the program unwinds: a throw from a destructor would end it.
  if (std::uncaught_exceptions() == 0) throw ProgramExit{status};
}

std::string Player::lastAgreed() const {
  if (agreedCall_ < 0) return "no digest agreed before it";
  return "the last digest that agreed: call " + std::to_string(agreedCall_) + " (line " +
         std::to_string(agreedLine_) + ")";
}

void Player::left(const std::string& what) {
  if (drift_.empty())
    drift_ = "the replay left the recorded path at call " + std::to_string(call_) + ": " + what + "; " + lastAgreed();
  stop(kDrifted);
}

// A digest comes first in its call, before the host's input of that call.
void Player::checkDigest() {
  const int64_t now = readTrigger(digests_);
  const bool changed = now != trigger_;
  trigger_ = now;
  const bool recorded = next_ < recording_.events.size() && recording_.events[next_].call == call_ &&
                        recording_.events[next_].kind == Event::kDigest;
  if (!recorded) {
    if (changed)
      left(digests_.trigger + " became " + std::to_string(now) + " here, where the recording has no digest");
    return;
  }
  const Event& e = recording_.events[next_++];
  const std::string where = " (line " + std::to_string(e.line) + ")";
  if (!changed)
    return left("the recording has a digest here" + where + " but " + digests_.trigger + " is still " +
                std::to_string(now));
  const Digest d = takeDigest(digests_);
  if (!(d == e.digest))
    return left("the digest differs" + where + ": recorded " + describe(e.digest) + "; replayed " + describe(d));
  agreedCall_ = call_, agreedLine_ = e.line;
  if (onDigest) onDigest(call_, d);
}

void Player::poll() {
  if (stopped_) return stop(stopStatus_);
  ++call_;
  if (recording_.ended && call_ > recording_.endCall)
    return left("the program goes on, where the recording ended at call " + std::to_string(recording_.endCall));
  checkDigest();
  try {
    playCall();
  } catch (const ProgramExit&) {
    // The host ended it (the window was closed): a replay cut short, not one that left its path.
    hostStopped_ = !stopped_;
    throw;
  }
  if (recording_.ended && recording_.byHost && call_ == recording_.endCall) return stop(recording_.status);
  // A recording cut short (the program died) plays as far as it goes.
  if (!recording_.ended && next_ == recording_.events.size()) stop(0);
}

// The recorded events of this call, then the host's own poll.
void Player::playCall() {
  for (; next_ < recording_.events.size() && recording_.events[next_].call <= call_; ++next_) {
    const Event& e = recording_.events[next_];
    switch (e.kind) {
      case Event::kMove: machine::feedPointerPosition(e.a, e.b); break;
      case Event::kButton: machine::feedButton(e.a, e.b != 0); break;
      case Event::kKey: machine::feedKey(e.key); break;
      case Event::kTick:
        if (onTick) onTick(e.value);
        tick_ = e.value;
        break;
      case Event::kSeed: break;  // checked when the program seeds
      case Event::kDigest:
        return left("the recording has a digest on line " + std::to_string(e.line) +
                    " after other events of its call");
    }
  }
  behind().poll();
}

void Player::tone(int frequency, int ticks) {
  noteHostExit(hostStopped_, [&] { behind().tone(frequency, ticks); });
}

void Player::seeded(int32_t seed) {
  for (size_t i = next_; i-- > 0;) {
    const Event& e = recording_.events[i];
    if (e.call < call_) break;
    if (e.kind == Event::kSeed && e.value == seed) return;
  }
  left("the program seeded its random numbers with " + std::to_string(seed) +
       ", which the recording has not at this call");
}

std::string Player::finish(int status) {
  if (!drift_.empty() || !recording_.ended || hostStopped_) return drift_;
  const std::string atEnd = "the replay left the recorded path at its end (call " + std::to_string(call_) + "): ";
  if (call_ != recording_.endCall)
    drift_ = atEnd + "the program ended there, the recording at call " + std::to_string(recording_.endCall);
  else if (status != recording_.status)
    drift_ = atEnd + "status " + std::to_string(status) + ", recorded " + std::to_string(recording_.status);
  else if (const Digest d = takeDigest(digests_); !(d == recording_.endDigest))
    drift_ = atEnd + "recorded " + describe(recording_.endDigest) + "; replayed " + describe(d);
  if (!drift_.empty()) drift_ += "; " + lastAgreed();
  return drift_;
}

}  // namespace replay
