// A quiet machine for running the loaders directly: a clock that moves on
// when read, a recorder of texts, tones and file writes, and a scope that
// works inside a fixture directory (the game's files are in the current
// directory).
#pragma once

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/trace.h"
#include "shell/game_state.h"
#include "support/entered_dir.h"
#include "support/fixtures.h"
#include "support/machine_setup.h"
#include "support/recording_trace.h"

namespace harness {

// Texts, tones and file writes, with times.
using Recorder = RecordingTrace;

class QuietMachine final : public Backend {
 public:
  bool hasMouse() override { return true; }
  void poll() override {}
  int32_t ticks() override { return now_++; }
  double preciseTicks() override { return now_; }
  void tone(int, int ticks) override { now_ += ticks; }

 private:
  int32_t now_ = 0;
};

// Fresh game state and machine, the recorder installed, and the current
// directory set to `dir` for the life of the scope. A key waits in the
// buffer so a start-up failure message does not wait for ever.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : entered_(dir) {
    freshMachine(machine_);
    machine::feedKey("x");
  }
  ~InDirectory() { setBackend(nullptr); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

  Recorder recorder;  // installs itself, so it sees everything in the scope

 private:
  EnteredDir entered_;
  QuietMachine machine_;
};

using fixtures::field;

}  // namespace harness
