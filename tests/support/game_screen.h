// Things a test puts on the game screen or looks for there: a picture that
// can be told apart, the pointer's shape, and input that answers every
// prompt in turn.
#pragma once

#include <string>

#include "machine/platform.h"
#include "game/shell/game_state.h"
#include "support/rig.h"

// Colour 20 with a square of 21 inside. putTestPicture draws it in the
// picture area and keeps it in imageBuffer, as a loaded screen is kept.
inline constexpr int kPictureColour = 20;

inline void putTestPicture() {
  fillBox(7, 5, 206, 154, kPictureColour);
  fillBox(50, 50, 60, 60, kPictureColour + 1);
  saveBlock(7, 5, 206, 154, gs.imageBlock());
}

inline bool pictureShown() {
  return Rig::pixel(7, 5) == kPictureColour && Rig::pixel(55, 55) == kPictureColour + 1;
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
