// Where the page puts the picture, worked out in device pixels so that a
// phone's high-density screen gets the picture as sharp as the window's:
// kept free of the browser so it can be checked natively.
#pragma once

#include "hosts/common/host_common.h"

namespace webhost {

// A whole multiple that fills less than this share of the side that limits
// the picture leaves too much of a small screen black: the picture then
// takes the room there is, drawn sharp (see below).
inline constexpr double kLeastWholeMultipleFill = 0.8;

struct PageLayout {
  // The canvas in device pixels: its backing size and its place in the
  // stage, on whole device pixels so no pixel straddles two.
  hosts::Viewport device;
  // Not a whole multiple of 320x200: the screen is first blown up without
  // smoothing to the next whole multiple, then smoothed down, so every edge
  // is at most one device pixel soft.
  bool fractional = false;
};

// The picture in a stage of `stageW` x `stageH` device pixels: square
// pixels at the largest whole multiple of 320x200 that fits, centred, or the
// room there is where that fills less than kLeastWholeMultipleFill of the
// limiting side; with `monitorAspect` the largest 4:3 picture, as in the
// window.
PageLayout pageLayout(int stageW, int stageH, bool monitorAspect);

}  // namespace webhost
