// What a test of a host needs to run the real program on it and end it:
//
//   if (!copyDemoInto(dir.path())) GTEST_SKIP() << "no demo built in " << demoFolder();
//   ProgramDriver driver(host);                  // in front of the host under test
//   driver.atWaits({[] { machine::feedKey("\x1b"); }});
//   setHost(&driver);
//   EXPECT_EQ(programMain(), 0);
//   EXPECT_FALSE(driver.outOfTime());
//
// - The demo: the game files the build made (build/demo), copied into the
//   test's own folder, so the game may write its tables into them.
// - Input at each wait: the program tells the host it waits for a key or a
//   click and none is there (inputWanted); then the next step runs, once
//   what the step before gave has been taken. A test thereby reaches the
//   screen it wants by its waits, never by timing.
// - A deadline: a program still running when the wall clock passes it ends
//   with kOutOfTime from its next platform call, so a test that would hang
//   fails instead.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machine/forwarding_host.h"
#include "machine/host.h"

inline std::filesystem::path demoFolder() { return std::filesystem::path(SNAPHIT_BINARY_DIR) / "demo"; }

// Copies every file of the built demo into `dir`; false (nothing copied)
// when the demo was not built.
inline bool copyDemoInto(const std::filesystem::path& dir) {
  if (!std::filesystem::exists(demoFolder() / "snaphit.ovl")) return false;
  for (const auto& entry : std::filesystem::directory_iterator(demoFolder()))
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
  return true;
}

class ProgramDriver final : public ForwardingHost {
 public:
  // The status of a program the deadline ended (as timeout(1) says it).
  static constexpr int kOutOfTime = 124;

  explicit ProgramDriver(Host& host, std::chrono::milliseconds limit = std::chrono::seconds(20))
      : ForwardingHost(host), deadline_(std::chrono::steady_clock::now() + limit) {}

  // The steps, each run at one wait of the program for input.
  void atWaits(std::vector<std::function<void()>> steps) { steps_.assign(steps.begin(), steps.end()); }
  size_t stepsLeft() const { return steps_.size(); }
  bool outOfTime() const { return outOfTime_; }

  void poll() override {
    if (std::chrono::steady_clock::now() > deadline_) {
      outOfTime_ = true;
      throw ProgramExit{kOutOfTime};
    }
    ForwardingHost::poll();
  }
  void inputWanted() override {
    ForwardingHost::inputWanted();
    if (steps_.empty() || machine::inputWaiting()) return;
    const std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }

 private:
  std::chrono::steady_clock::time_point deadline_;
  std::deque<std::function<void()>> steps_;
  bool outOfTime_ = false;
};
