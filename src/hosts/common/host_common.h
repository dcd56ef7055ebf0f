// What every host with a player at it does with the machine's units, kept
// free of any host library so each host (window, web page) shares it:
// where the 320x200 picture sits in an area and at what size it is blown
// up, how a point on it becomes mouse units, which buttons the host holds
// down, and how keys and typed text become the key texts readKey returns.
// The clock and the tone's wait are in pc_clock.h, the press rule in
// press_rule.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/screen_size.h"

namespace hosts {

inline constexpr int kMouseUnitsX = 640;  // two a pixel
inline constexpr int kMouseUnitsY = 200;  // one a row

struct Viewport {
  int x = 0, y = 0, w = kScreenWidth, h = kScreenHeight;
  bool operator==(const Viewport&) const = default;
};

// Where the picture goes in an area of w x h (window or output pixels):
// - square pixels: the largest whole multiple of 320x200 that fits, so every
//   pixel is the same size; only an area smaller than 320x200 scales down;
// - 4:3: the largest 4:3 rectangle that fits (its rows cannot all be the
//   same height anyway, so it takes the room there is);
// - centred, the rest left black.
Viewport fitViewport(int areaW, int areaH, bool monitorAspect);

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

// A picture that is no whole multiple of 320x200 (the 4:3 one) is first
// blown up by whole multiples to at least its size, then smoothed down to
// it, so rows of unequal height do not show: the blown-up size, or 0 x 0
// when the viewport is a whole multiple and is scaled with nearest alone.
Size wholeMultipleCover(const Viewport& vp);

struct MousePoint {
  int x, y;
  bool operator==(const MousePoint&) const = default;
};

// A point of the area as mouse units; points on the black bars or outside
// it give the nearest edge.
MousePoint windowToMouse(int wx, int wy, const Viewport& vp);

// The buttons a host has fed down to the machine and not yet up, so that it
// can let them go when the player may let go where the host cannot see (the
// window lost the focus, the pointer went past the range) and can tell a
// release that belongs to a press the game had.
class HeldButtons {
 public:
  // Feeds the change (button 1..3) to the machine and keeps it.
  void feed(int button, bool down);
  bool held(int button) const { return (mask_ & (1 << button)) != 0; }
  // Feeds a release for every button held.
  void releaseAll();

 private:
  int mask_ = 0;
};

// When a host shows the screen. The game hides the pointer around every
// drawing and shows it again a moment later; a frame caught in between would
// blink the pointer out at every time-track step or highlight, which the PC
// never showed. So while the pointer is hidden a frame waits for the show,
// but never longer than a frame (a screen that stays hidden is shown then).
class PresentPacer {
 public:
  // Whether to show the screen at `now` (any unit of time, `frame` in the
  // same): it changed since it was last shown, or `redraw` says the host's
  // picture needs drawing anyway; `limited` holds it back too. A yes counts
  // as shown.
  bool due(double now, double frame, bool redraw, bool limited = false);
  // A change not shown yet, and when the pointer's hide began.
  bool behind() const;
  double hiddenSince() const { return hiddenSince_; }

 private:
  uint64_t shownChange_ = ~uint64_t{0};
  bool shownWithPointer_ = false;
  bool hiding_ = false;
  double hiddenSince_ = 0;
};

// Key texts (as readKey returns them) of text typed in UTF-8: printable
// ASCII as itself, other characters as their code page 437 byte where it has
// one; the rest is dropped.
std::vector<std::string> keysFromText(const char* utf8);

// The code page 437 byte of a Unicode character, or -1.
int cp437FromUnicode(uint32_t codePoint);

// The PC keys that have no character of their own (or, like Escape, one a
// host does not type as text).
enum class PcKey {
  Escape, Enter, Backspace, Tab,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
};

// What the key sends: its control character, or 0 and the PC scan code.
std::string pcKeyText(PcKey key);

}  // namespace hosts
