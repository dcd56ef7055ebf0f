// How the loader tests start the rig: the machine as the game finds it
// before start-up (text mode, mouse driver not reset), in the folder of the
// test's files, with a key waiting so that a start-up failure message does
// not wait for ever.
#pragma once

#include <string>

#include "support/fixtures.h"
#include "support/rig.h"

inline RigSetup loadingIn(const std::string& dir) {
  return {.script = "key x", .maxTicks = 100000, .switchedOn = false, .folder = dir};
}
