// Private to the machine: the device state behind platform.h and host.h,
// shared by the device files (screen, palette, text, mouse, keyboard,
// timer). Neither the game nor a host includes this; hosts go through
// host.h.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "machine/host.h"

namespace machine::detail {

inline constexpr int kPaletteSize = 256;
inline constexpr int kLevelMask = 0x3F;  // the DAC keeps 6 bits a channel
inline constexpr int kColourMask = 0xFF;

using Palette = std::array<std::array<uint8_t, 3>, kPaletteSize>;

// Screen memory of mode 13h: one byte a pixel, row by row.
extern ScreenPixels screen;
// The DAC's 256 entries, 6-bit levels.
extern Palette palette;
// True between enterGraphicsMode and leaveGraphicsMode.
extern bool graphics;
// Bumped whenever anything a viewer could see changes; pictureChanges only
// when pixels or the palette do (not the pointer).
extern uint64_t changes, pictureChanges;

// The standard mode-13h palette the BIOS loads on a mode set.
const Palette& defaultPalette();

inline void changed() { ++changes; }
inline void pictureChanged() { ++changes, ++pictureChanges; }

// Plots one pixel when it lies on the screen; colour's low byte only.
inline void plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  screen[static_cast<size_t>(y) * kScreenWidth + x] = static_cast<uint8_t>(colour & kColourMask);
}

// The mouse driver's record: what interrupt 33h keeps between calls.
struct MouseDriver {
  bool found = false;   // mouseReset answered -1
  int x = 320, y = 100; // mouse units
  int buttons = 0;      // held now, bits 0..2
  std::array<int, 3> pressCount{};
  std::array<int, 3> pressX{}, pressY{};
  int visibility = -1;  // drawn only at 0
  int xMin = 0, xMax = 639, yMin = 0, yMax = 199;
  int hotX = 0, hotY = 0;
  std::array<uint16_t, 16> screenMask{}, pointerMask{};
  PressWait wait = PressWait::Aimed;  // the game's, not the driver's: a reset keeps it
};
extern MouseDriver mouse;
void resetMouseDriver();  // the driver's own reset (function 0)

// Keys typed and not yet read, each as readKey returns it.
extern std::deque<std::string> keys;

void resetRandom();

}  // namespace machine::detail
