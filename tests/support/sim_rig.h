// A simulated machine for running one game procedure at a time: a fresh game
// state, the 320x200 mode, a reset mouse driver, a trace kept in memory, and
// a script of timed input after which the machine keeps running (so a wait
// that is never answered ends at the tick limit instead of the script's end).
//
//   class Rig : public sim_rig::SimRig {
//    public:
//     explicit Rig(const std::string& script) : SimRig(script, 20000) { ...screen set-up... }
//   };
//   Rig rig(sim_rig::everyFewTicks("click"));
//   waitForClick();
//   EXPECT_TRUE(sim_rig::hasText(rig.trace, "go on..."));
#pragma once

#include <algorithm>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sim/sim_host.h"
#include "shell/game_state.h"
#include "shell/shell.h"
#include "support/machine_setup.h"
#include "support/recording_trace.h"

namespace sim_rig {

class SimRig {
 public:
  explicit SimRig(const std::string& script, double maxTicks = 5000)
      : sim_(options(maxTicks), parseSimScript(script)) {
    switchOn(sim_);
  }
  ~SimRig() { setBackend(nullptr); }
  SimRig(const SimRig&) = delete;
  SimRig& operator=(const SimRig&) = delete;

  // Installed before the machine starts, so it sees everything it does.
  RecordingTrace trace;

 private:
  static SimOptions options(double maxTicks) {
    SimOptions o;
    o.stopWhenScriptDone = false;
    o.maxTicks = maxTicks;
    return o;
  }
  SimHost sim_;
};

// Colour index of a screen pixel.
inline int pixel(int x, int y) { return screenPixel(x, y); }

inline bool hasText(const RecordingTrace& trace, const std::string& text) { return trace.drew(text); }

// The text drawn exactly there, in that colour.
inline bool hasText(const RecordingTrace& trace, const TracedText& text) { return trace.drew(text); }

// A picture that can be told apart on screen: colour 20 with a square of 21
// inside. putTestPicture draws it in the picture area and keeps it in
// imageBuffer, as a loaded screen is kept.
inline constexpr int kPictureColour = 20;

inline void putTestPicture() {
  fillBox(7, 5, 206, 154, kPictureColour);
  fillBox(50, 50, 60, 60, kPictureColour + 1);
  saveBlock(7, 5, 206, 154, gs.imageBlock());
}

inline bool pictureShown() {
  return pixel(7, 5) == kPictureColour && pixel(55, 55) == kPictureColour + 1;
}

// Whether the pointer wears the shape that `select` (setHandPointer or
// setLensPointer) gives it. Leaves that shape on.
inline bool pointerShapeIs(void (*select)()) {
  const machine::PointerView before = machine::pointer();
  select();
  const machine::PointerView after = machine::pointer();
  return before.screenMask == after.screenMask && before.pointerMask == after.pointerMask &&
         before.hotX == after.hotX && before.hotY == after.hotY;
}

// `answer` (a script line) over and over, 15 ticks apart: it answers every
// prompt in turn; answers made while no prompt is up are discarded by the
// next prompt.
inline std::string everyFewTicks(const std::string& answer, int times = 80) {
  std::string script;
  for (int i = 0; i < times; ++i) script += "wait 15\n" + answer + "\n";
  return script;
}

}  // namespace sim_rig
