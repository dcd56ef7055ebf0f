// The test rig: the real simulated host with a fresh game state, started the
// way the game starts (320x200 mode, mouse driver reset), a trace kept in
// memory, and input at given ticks, as script lines and/or callbacks.
// tests/support/example_test.cpp walks through a whole test.
//
//   Rig rig({.script = "wait 5\nclick 300 164"});   // fresh state and machine
//   rig.at(rig.now() + 2, [] { Rig::key("\r"); }); // or input from code
//   EXPECT_TRUE(rig.call([] { confirmQuit(); }));   // true: it returned by itself
//   EXPECT_TRUE(rig.trace.drew("go on..."));
//
// - The clock is the simulated host's: 1/128 tick a platform call, a tone
//   its length. A run that never ends is stopped at `maxTicks` (ProgramExit
//   out of the platform call), so a wait nobody answers fails its test
//   instead of hanging it; call() reports that as `ended`.
// - The script goes on after its last line: a procedure under test returns
//   by itself or runs into the tick limit.
// - `inTempDir` mounts a fresh temporary folder as the machine's drive for
//   the rig's life (the game reads and writes its files there), as `dir`;
//   `folder` mounts a folder the test made. The process's current directory
//   is never changed.
// - It stands the game up with SimSession, the runner's own way, and puts
//   itself in front of the session's simulated host.
// - One rig at a time: it installs itself as the machine's host.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "machine/forwarding_host.h"
#include "machine/platform.h"
#include "hosts/sim/sim_host.h"
#include "hosts/sim/sim_session.h"
#include "game/shell/game_state.h"
#include "support/fixtures.h"
#include "support/recording_trace.h"

struct RigSetup {
  std::string script{};    // runner script lines, from the first platform call on
  double maxTicks = 5000;  // of virtual time from the start
  int32_t startTick = 0;   // what tickCount() reads at the start
  bool mouse = true;       // a mouse driver is there
  bool switchedOn = true;  // graphics mode on and the driver reset (its answer in gs.mousePresent)
  bool inTempDir = false;  // a fresh temporary folder, mounted
  std::string folder{};    // or this folder, mounted
};

class Rig : public ForwardingHost {
 public:
  // In front of each run's simulated host once start() has made it.
  explicit Rig(RigSetup setup = {}) : ForwardingHost(currentHost()), setup_(std::move(setup)) {
    if (setup_.inTempDir) {
      dir.emplace();
      setup_.folder = dir->path();
    }
    start(setup_.script);
  }
  ~Rig() override { session_.reset(); }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Declared first so that it sees everything the machine does.
  RecordingTrace trace;
  std::optional<fixtures::TempDir> dir;  // with inTempDir

  // Tones the host was asked to sound and pointer moves it was told of (the
  // trace also keeps tones that sound nothing).
  std::vector<std::pair<int, int>> sounded;
  std::vector<std::pair<int, int>> warped;
  // Set when a call() ended the program (ProgramExit) instead of returning.
  bool ended = false;
  int status = -1;

  // A fresh game state, machine and trace again, with a new script; the
  // folder and what is in it stay.
  void start(const std::string& script) {
    session_.reset();
    events_.clear();
    trace.clear();
    sounded.clear();
    warped.clear();
    ended = false;
    status = -1;
    SimOptions options;
    options.mouse = setup_.mouse;
    options.startTick = setup_.startTick;
    options.maxTicks = setup_.maxTicks;
    options.stopWhenScriptDone = false;
    options.front = [this](Host& sim) -> Host& {
      forwardTo(sim);
      return *this;
    };
    SimScript parsed = parseSimScript(script);
    if (!parsed.error.empty()) throw std::invalid_argument(parsed.error);
    try {
      session_.emplace(setup_.folder, options, std::move(parsed), SimProgram{.reset = resetGameState});
    } catch (const std::runtime_error& e) {
      // Stop here: game code run on the wrong folder could write there.
      ADD_FAILURE() << e.what();
      throw;
    }
    if (setup_.switchedOn) {
      enterGraphicsMode();
      gs.mousePresent = mouseReset();
    }
  }

  // One platform call's virtual time.
  static constexpr double kQuantum = 1.0 / 128;

  // The tick count with its fraction.
  double now() { return session_->host().preciseTicks(); }
  // Runs `action` at the first platform call once the clock has reached `tick`.
  void at(double tick, std::function<void()> action) { events_.emplace(tick, std::move(action)); }
  // The same every `period` ticks from `first` on, `count` times.
  void every(double first, double period, int count, const std::function<void()>& action) {
    for (int i = 0; i < count; ++i) at(first + i * period, action);
  }
  // More script lines, after those queued.
  void addScript(const std::string& text) { session_->host().addScript(text); }

  // Runs a procedure; true when it returned by itself, false when the
  // program ended inside it (see `ended`, `status`).
  bool call(const std::function<void()>& procedure) {
    try {
      procedure();
      return true;
    } catch (const ProgramExit& e) {
      ended = true;
      status = e.status;
      return false;
    }
  }

  // Input as the driver sees it, in mouse units, at once.
  static void pointAt(int mx, int my) { machine::feedPointerPosition(mx, my); }
  static void click(int mx, int my) {
    machine::feedPointerPosition(mx, my);
    machine::feedButton(1, true);
    machine::feedButton(1, false);
  }
  // A click that the game reads as a point of the picture.
  static void clickPicture(int px, int py) { click(fixtures::mouseX(px), fixtures::mouseY(py)); }
  static void key(const std::string& k) { machine::feedKey(k); }

  // What the screen shows: a pixel's colour index, a palette entry's levels.
  static int pixel(int x, int y) { return machine::screenPixels()[y * kScreenWidth + x]; }
  static std::array<uint8_t, 3> levels(int index) { return machine::paletteLevels()[index]; }

  void poll() override {
    ForwardingHost::poll();
    fire();
  }
  void tone(int hz, int ticks) override {
    sounded.emplace_back(hz, ticks);
    ForwardingHost::tone(hz, ticks);
    fire();
  }
  void pointerWarped(int x, int y) override {
    warped.emplace_back(x, y);
    ForwardingHost::pointerWarped(x, y);
  }

 private:
  RigSetup setup_;
  std::optional<SimSession> session_;
  std::multimap<double, std::function<void()>> events_;  // by due time
  bool firing_ = false;

  // Due callbacks, in time order; input they give is seen by the call that
  // fired them. A callback's own platform calls fire nothing.
  void fire() {
    if (firing_) return;
    firing_ = true;
    // Cleared also when a callback's own call ends the run.
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{firing_};
    while (!events_.empty() && events_.begin()->first <= session_->host().preciseTicks()) {
      auto action = std::move(events_.begin()->second);
      events_.erase(events_.begin());
      action();
    }
  }
};
