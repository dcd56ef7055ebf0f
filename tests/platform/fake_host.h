// A tiny host for platform tests: a mouse that is (or is not) there, a clock
// the test moves by hand, and a record of tones and trace events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "support/machine_setup.h"

struct FakeHost final : Backend {
  bool mouse = true;
  int32_t now = 0;
  std::vector<std::pair<int, int>> tones;
  std::vector<std::pair<int, int>> warps;
  bool hasMouse() override { return mouse; }
  void poll() override {}
  int32_t ticks() override { return now; }
  double preciseTicks() override { return now; }
  void tone(int hz, int ticks) override {
    tones.emplace_back(hz, ticks);
    now += ticks;
  }
  void pointerWarped(int x, int y) override { warps.emplace_back(x, y); }
};

struct EventLog final : TraceSink {
  std::vector<std::string> events;
  void tone(int hz, int ticks) override { add("tone " + std::to_string(hz) + " " + std::to_string(ticks)); }
  void text(int row, int col, int colour, const std::string& t) override {
    add("text " + std::to_string(row) + " " + std::to_string(col) + " " + std::to_string(colour) + " " + t);
  }
  void palette(int i, int r, int g, int b) override {
    add("palette " + std::to_string(i) + " " + std::to_string(r) + " " + std::to_string(g) + " " +
        std::to_string(b));
  }
  void paletteTable() override { add("palette-table"); }
  void shape(int x, int y) override { add("shape " + std::to_string(x) + " " + std::to_string(y)); }
  void limits(int a, int b, int c, int d) override {
    add("limits " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
        std::to_string(d));
  }
  void warp(int x, int y) override { add("warp " + std::to_string(x) + " " + std::to_string(y)); }
  void write(const std::string& f, int64_t o, int64_t l) override {
    add("write " + f + " " + std::to_string(o) + " " + std::to_string(l));
  }
  void mode(bool g) override { add(g ? "mode graphics" : "mode text"); }
  void exit(int s) override { add("exit " + std::to_string(s)); }
  void add(std::string e) { events.push_back(std::move(e)); }
};

// A powered-on machine in graphics mode with the driver reset, recording.
struct MachineTest : ::testing::Test {
  FakeHost host;
  EventLog log;
  void SetUp() override {
    machine::resetMachine();
    setBackend(&host);
    enterGraphicsMode();
    mouseReset();
    setTraceSink(&log);
  }
  void TearDown() override {
    setTraceSink(nullptr);
    setBackend(nullptr);
    machine::resetMachine();
  }
  static int px(int x, int y) { return screenPixel(x, y); }
  static int countColour(int colour) {
    int n = 0;
    for (uint8_t p : machine::screenPixels()) n += p == colour;
    return n;
  }
};
