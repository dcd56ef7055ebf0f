// The mouse driver (the services of interrupt 33h) and the pointer it draws.
//
// - Position is in mouse units: x 0..639 (two a pixel), y 0..199.
// - Without a driver found by mouseReset every call does nothing and reads
//   report zeros; hosts may still feed events, which are kept for later.
// - The pointer is composed in plain black and white rather than through
//   palette entries 0 and 15: the game flashes and blinks by redefining
//   palette entries, and the driver's pointer must stay white whatever the
//   screen beneath it does.
#include <algorithm>

#include "machine/host.h"
#include "machine/devices/devices.h"
#include "machine/feed_watch.h"
#include "bytes/little_endian.h"
#include "machine/platform.h"
#include "machine/trace.h"

namespace machine::detail {
MouseDriver mouse;
}  // namespace machine::detail

using machine::detail::mouse;

namespace {

constexpr int kButtonMask = 7;
constexpr int kButtons = 3;
constexpr size_t kShapeBytes = 64;
constexpr int kPointerSize = 16;
constexpr uint8_t kWhite = 255, kBlack = 0;

// The driver's own arrow, in place until the game sets a shape.
constexpr std::array<uint16_t, 16> kArrowScreen = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF,
                                                   0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF,
                                                   0x30FF, 0xF87F, 0xF87F, 0xFC3F};
constexpr std::array<uint16_t, 16> kArrowPointer = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                                    0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
                                                    0x0600, 0x0300, 0x0300, 0x0000};

// Keeps the pointer inside the current range; true when it moved.
bool confine() {
  const int x = std::clamp(mouse.x, mouse.xMin, mouse.xMax);
  const int y = std::clamp(mouse.y, mouse.yMin, mouse.yMax);
  const bool moved = x != mouse.x || y != mouse.y;
  mouse.x = x, mouse.y = y;
  return moved;
}

void traceLimits() {
  if (TraceSink* t = traceSink()) t->limits(mouse.xMin, mouse.xMax, mouse.yMin, mouse.yMax);
}

// A range given backwards is taken the right way round, as the driver does.
// When the new range moves the pointer, the host hears of it as of a warp
// (the trace records only the new limits).
void setRange(int& lo, int& hi, int a, int b) {
  lo = std::min(a, b), hi = std::max(a, b);
  if (confine()) currentHost().pointerWarped(mouse.x, mouse.y);
  machine::detail::changed();
  traceLimits();
}

}  // namespace

namespace machine::detail {
void resetMouseDriver() {
  const bool found = mouse.found;
  const PressWait wait = mouse.wait;
  mouse = MouseDriver{};
  mouse.found = found;
  mouse.wait = wait;
  mouse.screenMask = kArrowScreen;
  mouse.pointerMask = kArrowPointer;
  changed();
}
}  // namespace machine::detail

int16_t mouseReset() {
  currentHost().poll();
  // No driver installed: nothing to call, the answer is 0.
  mouse.found = currentHost().hasMouse();
  if (!mouse.found) return 0;
  machine::detail::resetMouseDriver();
  return -1;
}

void mouseState(int16_t& x, int16_t& y, int16_t& buttons) {
  currentHost().poll();
  if (!mouse.found) {
    x = y = buttons = 0;
    return;
  }
  x = static_cast<int16_t>(mouse.x);
  y = static_cast<int16_t>(mouse.y);
  buttons = static_cast<int16_t>(mouse.buttons & kButtonMask);
}

// Before any press of the button since the reset, x and y report 0, 0.
void mousePresses(int16_t button, int16_t& buttonsDown, int16_t& pressCount, int16_t& x,
                  int16_t& y) {
  currentHost().poll();
  buttonsDown = pressCount = x = y = 0;
  if (!mouse.found) return;
  buttonsDown = static_cast<int16_t>(mouse.buttons & kButtonMask);
  if (button < 1 || button > kButtons) return;
  const int b = button - 1;
  pressCount = static_cast<int16_t>(std::min(mouse.pressCount[b], 0x7FFF));
  x = static_cast<int16_t>(mouse.pressX[b]);
  y = static_cast<int16_t>(mouse.pressY[b]);
  mouse.pressCount[b] = 0;
  if (pressCount == 0) currentHost().inputWanted();
}

void mouseShow() {
  currentHost().poll();
  if (!mouse.found || mouse.visibility >= 0) return;
  ++mouse.visibility;
  machine::detail::changed();
}

void mouseHide() {
  currentHost().poll();
  if (!mouse.found || mouse.visibility <= INT16_MIN) return;
  --mouse.visibility;
  machine::detail::changed();
}

void mouseSetPosition(int16_t x, int16_t y) {
  currentHost().poll();
  if (!mouse.found) return;
  mouse.x = x, mouse.y = y;
  confine();
  machine::detail::changed();
  currentHost().pointerWarped(mouse.x, mouse.y);
  if (TraceSink* t = traceSink()) t->warp(mouse.x, mouse.y);
}

void mouseLimitX(int16_t xMin, int16_t xMax) {
  currentHost().poll();
  if (mouse.found) setRange(mouse.xMin, mouse.xMax, xMin, xMax);
}

void mouseLimitY(int16_t yMin, int16_t yMax) {
  currentHost().poll();
  if (mouse.found) setRange(mouse.yMin, mouse.yMax, yMin, yMax);
}

void mouseSetShape(int16_t hotX, int16_t hotY, const std::string& shape) {
  currentHost().poll();
  if (!mouse.found || shape.size() < kShapeBytes) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(shape.data());
  auto word = [&](int i) { return static_cast<uint16_t>(le::int16(bytes + 2 * i)); };
  for (int row = 0; row < kPointerSize; ++row) {
    mouse.screenMask[row] = word(row);
    mouse.pointerMask[row] = word(kPointerSize + row);
  }
  mouse.hotX = hotX, mouse.hotY = hotY;
  machine::detail::changed();
  if (TraceSink* t = traceSink()) t->shape(hotX, hotY);
}

namespace machine {

PointerView pointer() {
  return {mouse.x,          mouse.y,          mouse.found && mouse.visibility == 0,
          mouse.hotX,       mouse.hotY,       mouse.screenMask,
          mouse.pointerMask, mouse.xMin,      mouse.xMax,
          mouse.yMin,       mouse.yMax,       mouse.wait};
}

PressWait setPressWait(PressWait wait) {
  const PressWait before = mouse.wait;
  mouse.wait = wait;
  return before;
}

void feedPointerPosition(int x, int y) {
  if (FeedWatcher* w = feedWatcher()) w->pointerFed(x, y);
  const int oldX = mouse.x, oldY = mouse.y;
  mouse.x = x, mouse.y = y;
  confine();
  if (mouse.x != oldX || mouse.y != oldY) detail::changed();
}

// A press is counted on each change from up to down, at the pointer's place.
void feedButton(int button, bool down) {
  if (FeedWatcher* w = feedWatcher()) w->buttonFed(button, down);
  if (button < 1 || button > kButtons) return;
  const int b = button - 1;
  const int bit = 1 << b;
  const bool wasDown = (mouse.buttons & bit) != 0;
  if (down && !wasDown) {
    ++mouse.pressCount[b];
    mouse.pressX[b] = mouse.x;
    mouse.pressY[b] = mouse.y;
  }
  mouse.buttons = down ? (mouse.buttons | bit) : (mouse.buttons & ~bit);
}

namespace {

// What of `a` lies on the screen; empty when none does.
ScreenArea onScreen(const ScreenArea& a) {
  const int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
  const int x1 = std::min(a.x + a.w, kScreenWidth), y1 = std::min(a.y + a.h, kScreenHeight);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

ScreenArea pointerSquare(const PointerView& p) {
  if (!p.shown) return {};
  return onScreen({p.x / 2 - p.hotX, p.y - p.hotY, kPointerSize, kPointerSize});
}

void composeView(RgbScreen& rgb, bool withPointer) {
  composeArea(rgb, {0, 0, kScreenWidth, kScreenHeight}, withPointer);
}

// Each pixel of the 16x16 square: (screen AND screen-mask) XOR pointer-mask,
// in colours: transparent, black, white, or the screen's colour inverted.
void composeArea(RgbScreen& rgb, const ScreenArea& wanted, bool withPointer) {
  const ScreenArea area = onScreen(wanted);
  if (area.empty()) return;
  const int x0 = area.x, y0 = area.y, x1 = area.x + area.w, y1 = area.y + area.h;
  std::array<std::array<uint8_t, 3>, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i)
    for (int ch = 0; ch < 3; ++ch) colours[i][ch] = levelTo8Bit(detail::palette[i][ch]);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const size_t i = static_cast<size_t>(y) * kScreenWidth + x;
      const auto& c = colours[detail::screen[i]];
      rgb[i * 3] = c[0], rgb[i * 3 + 1] = c[1], rgb[i * 3 + 2] = c[2];
    }
  }
  const PointerView p = pointer();
  if (!withPointer || !p.shown) return;
  const int left = p.x / 2 - p.hotX, top = p.y - p.hotY;
  for (int row = 0; row < kPointerSize; ++row) {
    for (int col = 0; col < kPointerSize; ++col) {
      const int x = left + col, y = top + row;
      if (x < x0 || y < y0 || x >= x1 || y >= y1) continue;
      const uint16_t bit = static_cast<uint16_t>(0x8000 >> col);
      const bool keep = p.screenMask[row] & bit, flip = p.pointerMask[row] & bit;
      uint8_t* px = &rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
      for (int ch = 0; ch < 3; ++ch) {
        const uint8_t base = keep ? px[ch] : kBlack;
        px[ch] = flip ? static_cast<uint8_t>(base ^ kWhite) : base;
      }
    }
  }
}

}  // namespace machine
