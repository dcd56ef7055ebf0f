// What the window must redraw: the parts of the 320x200 screen that changed
// since it was last shown, and the picture scaled into the window by our own
// code, so that only those parts travel to the display.
//
// - The screen is cut into tiles; a tile is dirty when one of its pixels
//   holds another index, when a palette entry it shows changed, or when the
//   pointer's square (where it was, where it is) touches it. Dirty tiles are
//   merged into a few rectangles.
// - The picture is kept composed (pointer included) as 0x00RRGGBB, and a
//   rectangle is scaled from it into a 32-bit window surface: whole multiples
//   by plain repeats; a size between whole multiples (the 4:3 picture) by
//   repeats too, where a window row or column that straddles two screen
//   rows or columns takes both in proportion, so no row shows taller than
//   its neighbours and nothing else is blurred.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/host.h"
#include "hosts/common/host_common.h"

namespace hosts {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

using Pixels = ScreenPixels;
using Levels = std::array<std::array<uint8_t, 3>, 256>;

class FrameDamage {
 public:
  static constexpr int kTileW = 16, kTileH = 8;

  // Everything is dirty at the next take (a new window, a lost surface).
  void invalidate() { whole_ = true; }
  // The rectangles (screen pixels) changed since the previous take; the
  // state given is then remembered as shown. `pictureSame`: the caller knows
  // the pixels and the palette are as last taken (only the pointer may have
  // moved), so they are not compared.
  std::vector<Rect> take(const Pixels& screen, const Levels& palette,
                         const machine::PointerView& pointer, bool pictureSame = false);

 private:
  bool whole_ = true;
  Pixels shownScreen_{};
  Levels shownPalette_{};
  bool pointerWasShown_ = false;
  Rect shownPointer_;
  std::array<uint16_t, 16> shownScreenMask_{}, shownPointerMask_{};
};


// The picture as shown, composed rectangle by rectangle.
class ComposedFrame {
 public:
  // Sets the colours of the 256 palette entries (0x00RRGGBB) for what follows.
  void setPalette(const Levels& palette);
  // Recomposes `r` from the screen, the palette and the pointer.
  void compose(const Rect& r, const Pixels& screen, const machine::PointerView& pointer);
  const std::array<uint32_t, kScreenPixelCount>& pixels() const { return rgb_; }

 private:
  std::array<uint32_t, kScreenPixelCount> rgb_{};
  std::array<uint32_t, 256> colours_{};
};

// How 0x00RRGGBB becomes a pixel of the target: shifts of its channels.
struct PixelLayout {
  int rShift = 16, gShift = 8, bShift = 0;
};

// Scales screen rectangle `r` of `frame` into a 32-bit target of `pitch`
// bytes where the picture fills `vp`; returns the target rectangle touched.
Rect scaleInto(const ComposedFrame& frame, const Rect& r, const hosts::Viewport& vp, uint8_t* target,
               int pitch, const PixelLayout& layout);

}  // namespace hosts
