#include "hosts/web/web_layout.h"

#include <algorithm>

namespace webhost {

PageLayout pageLayout(int stageW, int stageH, bool monitorAspect) {
  stageW = std::max(stageW, 1), stageH = std::max(stageH, 1);
  PageLayout out;
  out.device = hosts::fitViewport(stageW, stageH, monitorAspect);
  if (monitorAspect) {
    out.fractional = true;
    return out;
  }
  // The side that limits the picture, and how much of it the multiple fills.
  const bool widthLimits = int64_t{stageW} * kScreenHeight <= int64_t{stageH} * kScreenWidth;
  const double fill = widthLimits ? double(out.device.w) / stageW : double(out.device.h) / stageH;
  const bool whole = out.device.w % kScreenWidth == 0 && out.device.h % kScreenHeight == 0;
  if (whole && fill >= kLeastWholeMultipleFill) return out;
  // The largest 16:10 picture that fits.
  hosts::Viewport& vp = out.device;
  vp.w = std::min<int64_t>(stageW, int64_t{stageH} * kScreenWidth / kScreenHeight);
  vp.h = std::max<int>(1, int64_t{vp.w} * kScreenHeight / kScreenWidth);
  vp.w = std::max(vp.w, 1);
  vp.x = (stageW - vp.w) / 2, vp.y = (stageH - vp.h) / 2;
  out.fractional = true;
  return out;
}

}  // namespace webhost
