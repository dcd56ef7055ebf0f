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
// - `inTempDir` makes a fresh temporary folder the current one for the rig's
//   life (the game reads and writes its files there), as `dir`; `enterDir`
//   enters a folder the test made.
// - One rig at a time: it installs itself as the machine's host.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "machine/backend.h"
#include "machine/platform.h"
#include "hosts/sim/sim_host.h"
#include "shell/game_state.h"
#include "support/fixtures.h"
#include "support/recording_trace.h"

// A directory made the current one for the length of a scope: the game looks
// for its data files in the current directory. One that cannot be entered
// fails the test and throws, so nothing runs in the wrong place.
class EnteredDir {
 public:
  explicit EnteredDir(const std::string& dir) {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here)) back_ = here;
    if (chdir(dir.c_str()) != 0) {
      // Stop here: game code run in the wrong directory could write there.
      ADD_FAILURE() << "cannot enter " << dir;
      throw std::runtime_error("cannot enter " + dir);
    }
  }
  ~EnteredDir() {
    if (!back_.empty() && chdir(back_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << back_;
  }
  EnteredDir(const EnteredDir&) = delete;
  EnteredDir& operator=(const EnteredDir&) = delete;

 private:
  std::string back_;
};

struct RigSetup {
  std::string script{};    // runner script lines, from the first platform call on
  double maxTicks = 5000;  // of virtual time from the start
  int32_t startTick = 0;   // what tickCount() reads at the start
  bool mouse = true;       // a mouse driver is there
  bool switchedOn = true;  // graphics mode on and the driver reset (its answer in gs.mousePresent)
  bool inTempDir = false;  // a fresh temporary folder, entered
  std::string enterDir{};  // or this folder, entered
};

class Rig : public Backend {
 public:
  explicit Rig(RigSetup setup = {}) : setup_(std::move(setup)) {
    if (setup_.inTempDir) {
      dir.emplace();
      entered_.emplace(dir->path());
    } else if (!setup_.enterDir.empty()) {
      entered_.emplace(setup_.enterDir);
    }
    start(setup_.script);
  }
  ~Rig() override {
    setBackend(nullptr);
    entered_.reset();
  }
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
    setBackend(nullptr);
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
    SimScript parsed = parseSimScript(script);
    if (!parsed.error.empty()) throw std::invalid_argument(parsed.error);
    sim_ = std::make_unique<SimHost>(options, std::move(parsed));
    resetGameState();
    machine::resetMachine();
    setBackend(this);
    if (setup_.switchedOn) {
      enterGraphicsMode();
      gs.mousePresent = mouseReset();
    }
  }

  // One platform call's virtual time.
  static constexpr double kQuantum = 1.0 / 128;

  // The tick count with its fraction.
  double now() { return sim_->preciseTicks(); }
  // Runs `action` at the first platform call once the clock has reached `tick`.
  void at(double tick, std::function<void()> action) { events_.emplace(tick, std::move(action)); }
  // The same every `period` ticks from `first` on, `count` times.
  void every(double first, double period, int count, const std::function<void()>& action) {
    for (int i = 0; i < count; ++i) at(first + i * period, action);
  }
  // More script lines, after those queued.
  void addScript(const std::string& text) { sim_->addScript(text); }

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

  bool hasMouse() override { return sim_->hasMouse(); }
  void poll() override {
    sim_->poll();
    fire();
  }
  int32_t ticks() override { return sim_->ticks(); }
  double preciseTicks() override { return sim_->preciseTicks(); }
  void tone(int hz, int ticks) override {
    sounded.emplace_back(hz, ticks);
    sim_->tone(hz, ticks);
    fire();
  }
  void pointerWarped(int x, int y) override {
    warped.emplace_back(x, y);
    sim_->pointerWarped(x, y);
  }
  void modeChanged(bool graphics) override { sim_->modeChanged(graphics); }
  void inputWanted() override { sim_->inputWanted(); }

 private:
  RigSetup setup_;
  std::optional<EnteredDir> entered_;
  std::unique_ptr<SimHost> sim_;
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
    while (!events_.empty() && events_.begin()->first <= sim_->preciseTicks()) {
      auto action = std::move(events_.begin()->second);
      events_.erase(events_.begin());
      action();
    }
  }
};
