// The hosts that sit in front of another pass every call on, but for the
// ones each changes on purpose.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/forwarding_host.h"
#include "programs/paced_host.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "support/fixtures.h"
#include "support/seam_calls.h"

namespace {

struct Front {
  const char* name;
  std::function<std::unique_ptr<Host>(CallLog& behind)> make;
  // What it answers itself or keeps from the host behind.
  std::vector<std::string> kept;
};

TEST(Fronts, PassOnEveryCallButThoseTheyChange) {
  fixtures::TempDir drive;  // the recorder lists the drive's game files
  machine::mountDrive(drive.path());
  const std::vector<Front> fronts = {
      {"ForwardingHost", [](CallLog& b) { return std::make_unique<ForwardingHost>(b); }, {}},
      {"replay::Recorder",
       [](CallLog& b) { return std::make_unique<replay::Recorder>(b, nullptr, "test", replay::DigestSource{}); },
       {}},
      // The recording answers for the mouse and the clock, and for the input
      // the program waits for.
      {"replay::Player",
       [](CallLog& b) { return std::make_unique<replay::Player>(b, replay::Recording{}, replay::DigestSource{}); },
       {"hasMouse", "ticks", "inputWanted"}},
      {"PacedHost",
       [](CallLog& b) { return std::make_unique<PacedHost>(b, [&b] { b.poll(); }, replay::Recording{}); },
       {}},
  };
  for (const Front& f : fronts) {
    CallLog behind;
    std::unique_ptr<Host> front = f.make(behind);
    EXPECT_EQ(callsNotPassedOn(*front, behind), f.kept) << f.name;
  }
  machine::mountDrive(".");
}

// The check itself sees a front that overrides a call and forgets it, and
// one that passes a call on with other arguments.
TEST(Fronts, ACallLostOrChangedOnTheWayIsSeen) {
  struct Forgetful final : ForwardingHost {
    using ForwardingHost::ForwardingHost;
    void pointerWarped(int, int) override {}
    void tone(int frequency, int) override { ForwardingHost::tone(frequency, 1); }
    int32_t ticks() override { return ForwardingHost::ticks() + 1; }
  };
  CallLog behind;
  Forgetful front(behind);
  EXPECT_EQ(callsNotPassedOn(front, behind),
            (std::vector<std::string>{"ticks answered 4322", "tone 880 3", "pointerWarped 123 45"}));
}

}  // namespace
