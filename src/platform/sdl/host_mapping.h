// The SDL host's arithmetic, kept free of SDL state so it can be checked on
// its own: where the 320x200 picture sits in a window, how window points
// become mouse units and back, and how host keys become the key texts the
// game reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlhost {

inline constexpr int kMouseUnitsX = 640;  // two a pixel
inline constexpr int kMouseUnitsY = 200;  // one a row

// Height of the picture as a VGA monitor showed it: 320x200 stretched to 4:3.
inline constexpr int kSquareHeight = 200;
inline constexpr int kMonitorHeight = 240;

struct Viewport {
  int x = 0, y = 0, w = 320, h = 200;
  bool operator==(const Viewport&) const = default;
};

// Where the picture goes in an area of w x h (window or output pixels):
// - square pixels: the largest whole multiple of 320x200 that fits, so every
//   pixel is the same size; only an area smaller than 320x200 scales down;
// - 4:3: the largest 4:3 rectangle that fits (its rows cannot all be the
//   same height anyway, so it takes the room there is);
// - centred, the rest left black.
Viewport fitViewport(int areaW, int areaH, bool monitorAspect);

// The scale a window of w x h stands for: the largest whole multiple of
// 320x200 that fits, whichever picture it shows (a 4:3 window resized to
// 960x600 is a 3x window); never below 1.
int windowScale(int windowW, int windowH);

// The window's starting scale: `preferred`, or less when the desktop is too
// small for it; never below 1.
int startScale(int desktopW, int desktopH, bool monitorAspect, int preferred);

struct MousePoint {
  int x, y;
  bool operator==(const MousePoint&) const = default;
};

// A window point as mouse units; points on the black bars or outside the
// window give the nearest edge.
MousePoint windowToMouse(int wx, int wy, const Viewport& vp);
// The window point at the middle of a mouse unit's span, so that it maps
// back to the same unit whenever a unit is at least a window pixel wide.
MousePoint mouseToWindow(int mx, int my, const Viewport& vp);

// Key texts (as readKey returns them) of text typed in UTF-8: printable
// ASCII as itself, other characters as their code page 437 byte where it has
// one; the rest is dropped.
std::vector<std::string> keysFromText(const char* utf8);

// The code page 437 byte of a Unicode character, or -1.
int cp437FromUnicode(uint32_t codePoint);

// What a key press without a character sends, or "" when the key sends
// nothing (or its character comes as typed text). `keycode` is an SDL_Keycode,
// `numLock` whether NumLock is on (the keypad then types digits instead).
std::string keyFromKeyDown(int32_t keycode, bool numLock);

}  // namespace sdlhost
