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
