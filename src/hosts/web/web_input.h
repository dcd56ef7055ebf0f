// The browser host's input arithmetic, kept free of the browser so it can be
// checked natively: DOM key names as the key texts the game reads, and the
// pointer moved by the mouse's relative motion.
//
// Why relative motion: a page cannot move the browser's cursor, so a game
// warp (a screen's start place, the CAM pull) could not be followed by it,
// and the next absolute position would snap the pointer back. Moving the
// game's pointer by the mouse's motion keeps every warp and confinement as
// the driver made it, with the browser's cursor hidden over the canvas.
#pragma once

#include <string>
#include <vector>

#include "hosts/common/host_common.h"

namespace webhost {

using hosts::MousePoint;
using hosts::Viewport;

// What a DOM keydown sends to the game: its named keys (Escape, Enter,
// arrows, F1..F10 ...) and the characters it types (as code page 437), or
// nothing. Keys pressed with Ctrl, Alt or Meta belong to the browser.
std::vector<std::string> keysFromDomKey(const std::string& key, bool ctrl, bool alt, bool meta);

// The keyboard's pointer, for a player without a mouse (the page's
// "Keyboard pointer" control turns it on): keys the game never reads move
// the game's pointer and press its left button, which the host then feeds
// as a mouse's would be. The game reads letters, digits, the blank and the
// other characters up to 'z' (a name), Backspace, Enter and Escape, and any
// key to go on; arrows and the keys beside them only ever answer "any key"
// (or beep in a name), so those are the pointer's:
// - the arrows move it 4 pixels a press, 8 once held a while (the browser's
//   repeats), one with Shift; Home, End, Page Up and Page Down diagonally
//   (the keypad's 7, 1, 9 and 3 without NumLock);
// - Insert or Delete (or the keypad's 5 without NumLock) holds the button
//   down while held.
// Keys with Ctrl, Alt or Meta stay the browser's.
class KeyPointer {
 public:
  struct Action {
    bool taken = false;  // the key is the pointer's: the game does not get it
    int dx = 0, dy = 0;  // mouse units
    int button = 0;      // +1 press, -1 release, 0 neither
  };
  struct Key {
    std::string domKey;
    bool down = true;  // keydown (false: keyup)
    bool repeat = false;
    bool shift = false, ctrl = false, alt = false, meta = false;
  };
  // `on`: the pointer keys are on. A button held when they go off is let
  // go with its key all the same.
  Action key(const Key& k, bool on);
  // The button was let go otherwise (the page lost the focus).
  void letGo() { holding_ = false; }

 private:
  int repeats_ = 0;  // of the moving key held
  bool holding_ = false;
};

// The game's pointer as the mouse moves it, in mouse units with their
// fraction, so that slow motion on a large canvas still adds up.
class RelativePointer {
 public:
  // The browser's cursor came (back) onto the canvas at (cx, cy) of a
  // canvas shown as `vp`: the pointer starts from where it points.
  MousePoint enter(int cx, int cy, const Viewport& vp);
  // Motion by (dx, dy) canvas pixels on a canvas shown as `vp`.
  MousePoint move(double dx, double dy, const Viewport& vp);
  // The driver's place after it confined or warped the pointer: the next
  // motion starts from there.
  void follow(int mx, int my);
  bool entered() const { return entered_; }
  void leave() { entered_ = false; }

 private:
  MousePoint current() const;
  double x_ = 320.5, y_ = 100.5;
  bool entered_ = false;
};

}  // namespace webhost
