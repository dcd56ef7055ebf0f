#include "hosts/sdl/host_mapping.h"

#include <SDL_keycode.h>

#include <algorithm>

namespace sdlhost {

int windowScale(int windowW, int windowH) {
  return std::max(1, std::min(windowW / kScreenWidth, windowH / kScreenHeight));
}

int startScale(int desktopW, int desktopH, bool monitorAspect, int preferred) {
  const int h = monitorAspect ? kMonitorHeight : kSquareHeight;
  int scale = std::max(preferred, 1);
  while (scale > 1 && (kScreenWidth * scale > desktopW || h * scale > desktopH)) --scale;
  return scale;
}

hosts::MousePoint mouseToWindow(int mx, int my, const hosts::Viewport& vp) {
  mx = std::clamp(mx, 0, hosts::kMouseUnitsX - 1), my = std::clamp(my, 0, hosts::kMouseUnitsY - 1);
  // The window pixel nearest the middle of the unit's span whose left (top)
  // edge still lies in the span: that is the pixel hosts::windowToMouse reads back.
  auto place = [](int unit, int size, int units) {
    const int64_t first = (static_cast<int64_t>(unit) * size + units - 1) / units;
    const int64_t middle = (2 * static_cast<int64_t>(unit) + 1) * size / (2 * units);
    return static_cast<int>(std::max(first, middle));
  };
  return {vp.x + place(mx, vp.w, hosts::kMouseUnitsX), vp.y + place(my, vp.h, hosts::kMouseUnitsY)};
}

void WarpEchoes::warped(hosts::MousePoint at, uint32_t ms) {
  if (count_ == static_cast<int>(warps_.size())) {
    std::move(warps_.begin() + 1, warps_.end(), warps_.begin());
    --count_;
  }
  warps_[count_++] = {at, ms};
}

void WarpEchoes::forgetExpired(uint32_t ms) {
  // Ages are differences, so SDL's clock may wrap; an event stamped a
  // moment before its warp was noted is not old.
  int first = 0;
  while (first < count_ && static_cast<int32_t>(ms - warps_[first].ms) > int32_t{kEchoMilliseconds}) ++first;
  std::move(warps_.begin() + first, warps_.begin() + count_, warps_.begin());
  count_ -= first;
}

bool WarpEchoes::isEcho(hosts::MousePoint at, uint32_t ms) {
  forgetExpired(ms);
  for (int i = 0; i < count_; ++i) {
    if (warps_[i].at != at) continue;
    std::move(warps_.begin() + i + 1, warps_.begin() + count_, warps_.begin());
    count_ -= i + 1;
    return true;
  }
  return false;
}

bool WarpEchoes::awaiting(uint32_t ms) {
  forgetExpired(ms);
  return count_ > 0;
}

std::string keyFromKeyDown(int32_t keycode, bool numLock) {
  using hosts::PcKey;
  using hosts::pcKeyText;
  switch (keycode) {
    case SDLK_ESCAPE: return pcKeyText(PcKey::Escape);
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return pcKeyText(PcKey::Enter);
    case SDLK_BACKSPACE: return pcKeyText(PcKey::Backspace);
    case SDLK_TAB: return pcKeyText(PcKey::Tab);
    case SDLK_UP: return pcKeyText(PcKey::Up);
    case SDLK_DOWN: return pcKeyText(PcKey::Down);
    case SDLK_LEFT: return pcKeyText(PcKey::Left);
    case SDLK_RIGHT: return pcKeyText(PcKey::Right);
    case SDLK_HOME: return pcKeyText(PcKey::Home);
    case SDLK_END: return pcKeyText(PcKey::End);
    case SDLK_PAGEUP: return pcKeyText(PcKey::PageUp);
    case SDLK_PAGEDOWN: return pcKeyText(PcKey::PageDown);
    case SDLK_INSERT: return pcKeyText(PcKey::Insert);
    case SDLK_DELETE: return pcKeyText(PcKey::Delete);
    default: break;
  }
  if (keycode >= SDLK_F1 && keycode <= SDLK_F10)
    return pcKeyText(static_cast<PcKey>(static_cast<int>(PcKey::F1) + (keycode - SDLK_F1)));
  // With NumLock off the keypad is the cursor block, as on the PC; with it on
  // the digits arrive as typed text.
  if (!numLock) {
    switch (keycode) {
      case SDLK_KP_7: return pcKeyText(PcKey::Home);
      case SDLK_KP_8: return pcKeyText(PcKey::Up);
      case SDLK_KP_9: return pcKeyText(PcKey::PageUp);
      case SDLK_KP_4: return pcKeyText(PcKey::Left);
      case SDLK_KP_6: return pcKeyText(PcKey::Right);
      case SDLK_KP_1: return pcKeyText(PcKey::End);
      case SDLK_KP_2: return pcKeyText(PcKey::Down);
      case SDLK_KP_3: return pcKeyText(PcKey::PageDown);
      case SDLK_KP_0: return pcKeyText(PcKey::Insert);
      case SDLK_KP_PERIOD: return pcKeyText(PcKey::Delete);
      default: break;
    }
  }
  return "";
}

}  // namespace sdlhost
