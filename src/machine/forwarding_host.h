// A host in front of another (a recorder, a replay, a demo's pace, a test's
// rig): every call goes on to the host behind it unless the front overrides
// it, so a front names only what it changes, and a call added to the seam
// reaches the host behind every front without touching them.
//
// A call added to Host is added here too, and to the table of calls in
// tests/support/seam_calls.h, which checks that every front passes it on.
#pragma once

#include <cstdint>

#include "machine/host.h"

class ForwardingHost : public Host {
 public:
  explicit ForwardingHost(Host& behind) : behind_(&behind) {}

  bool hasMouse() override { return behind_->hasMouse(); }
  void poll() override { behind_->poll(); }
  int32_t ticks() override { return behind_->ticks(); }
  double preciseTicks() override { return behind_->preciseTicks(); }
  void tone(int frequency, int ticks) override { behind_->tone(frequency, ticks); }
  void pointerWarped(int x, int y) override { behind_->pointerWarped(x, y); }
  void modeChanged(bool graphics) override { behind_->modeChanged(graphics); }
  void inputWanted() override { behind_->inputWanted(); }

 protected:
  Host& behind() const { return *behind_; }
  // Runs `call` (a call on the host behind); when the host ends the program
  // from inside it (the window was closed), sets `byHost` on the way out.
  template <class Call>
  static void noteHostExit(bool& byHost, Call&& call) {
    try {
      call();
    } catch (const ProgramExit&) {
      byHost = true;
      throw;
    }
  }
  // For a front whose host behind it is made again (a test rig's new run).
  void forwardTo(Host& behind) { behind_ = &behind; }

 private:
  Host* behind_;
};
