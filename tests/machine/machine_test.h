// The device tests' fixture: the rig switched on (320x200 mode, mouse driver
// reset), its trace emptied of the switching on, so a test sees only the
// events of its own calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "machine/host.h"
#include "machine/platform.h"
#include "support/rig.h"

struct MachineTest : ::testing::Test {
  Rig rig;
  void SetUp() override { rig.trace.clear(); }
  void TearDown() override { machine::resetMachine(); }
  static int px(int x, int y) { return Rig::pixel(x, y); }
  static int countColour(int colour) {
    int n = 0;
    for (uint8_t p : machine::screenPixels()) n += p == colour;
    return n;
  }
};
