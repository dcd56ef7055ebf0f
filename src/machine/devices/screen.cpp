// The 320x200x256 screen: mode switches, drawing, blocks and the palette.
//
// - Everything is clipped at the screen's edges; a block never reads or
//   writes past the caller's span.
// - Colours count by their low byte, palette levels by their low six bits,
//   as the VGA's registers take them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "machine/host.h"
#include "machine/devices/devices.h"
#include "machine/line_walk.h"
#include "bytes/little_endian.h"
#include "machine/platform.h"
#include "machine/trace.h"

namespace machine::detail {
ScreenPixels screen{};
Palette palette = defaultPalette();
bool graphics = false;
uint64_t changes = 0, pictureChanges = 0;
}  // namespace machine::detail

using namespace machine::detail;

namespace {

constexpr int kBlockHeader = 4;     // width x 8, height: two little-endian words
constexpr int kBitsPerPixel = 8;    // the header's width is in bits
constexpr int32_t kKeepEntry = -1;  // packed colour that leaves an entry alone
// Past this no circle centred on a 16-bit point can touch the screen.
constexpr float kLargestCircle = 65535.0f;

void setMode(bool toGraphics) {
  screen.fill(0);
  if (toGraphics) palette = defaultPalette();
  graphics = toGraphics;
  pictureChanged();
  if (TraceSink* t = traceSink()) t->mode(toGraphics);
  currentHost().modeChanged(toGraphics);
}

void line(int x1, int y1, int x2, int y2, int colour) {
  walkLine(x1, y1, x2, y2, [colour](int x, int y) { plot(x, y, colour); });
}

}  // namespace

namespace machine {
const ScreenPixels& screenPixels() { return screen; }
const std::array<std::array<uint8_t, 3>, 256>& paletteLevels() { return palette; }

uint8_t levelTo8Bit(uint8_t level) {
  constexpr double kLevelScale = 255.0 / 63.0;
  return static_cast<uint8_t>(std::nearbyint((level & kLevelMask) * kLevelScale));
}
bool graphicsMode() { return graphics; }
}  // namespace machine

void enterGraphicsMode() {
  currentHost().poll();
  setMode(true);
}

// The text screen is not modelled beyond being blank.
void leaveGraphicsMode() {
  currentHost().poll();
  setMode(false);
}

void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  currentHost().poll();
  line(x1, y1, x2, y2, colour);
  pictureChanged();
}

void drawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  currentHost().poll();
  line(x1, y1, x2, y1, colour);
  line(x1, y2, x2, y2, colour);
  line(x1, y1, x1, y2, colour);
  line(x2, y1, x2, y2, colour);
  pictureChanged();
}

void fillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  currentHost().poll();
  const int left = std::max<int>(std::min(x1, x2), 0);
  const int right = std::min<int>(std::max(x1, x2), kScreenWidth - 1);
  const int top = std::max<int>(std::min(y1, y2), 0);
  const int bottom = std::min<int>(std::max(y1, y2), kScreenHeight - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) plot(x, y, colour);
  pictureChanged();
}

void setPixel(int16_t x, int16_t y, int16_t colour) {
  currentHost().poll();
  plot(x, y, colour);
  pictureChanged();
}

int16_t readPixel(int16_t x, int16_t y) {
  currentHost().poll();
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return -1;
  return screen[static_cast<size_t>(y) * kScreenWidth + x];
}

// Midpoint circle, round in pixels. The radius is rounded to whole pixels;
// radius 0 is the centre pixel alone.
void drawCircle(int16_t cx, int16_t cy, float radius, int16_t colour) {
  currentHost().poll();
  if (!(radius >= 0.0f) || radius > kLargestCircle) return;  // also NaN
  const int r = static_cast<int>(std::nearbyint(radius));
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : pts) plot(cx + p[0], cy + p[1], colour);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
  pictureChanged();
}

// Off-screen pixels of the rectangle are stored as 0; the pixels stop where
// the span ends.
void saveBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> block) {
  currentHost().poll();
  if (block.size() < kBlockHeader) return;
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  le::putInt16(&block[0], static_cast<int16_t>(width * kBitsPerPixel));
  le::putInt16(&block[2], static_cast<int16_t>(height));
  size_t at = kBlockHeader;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col, ++at) {
      if (at >= block.size()) return;
      const int x = left + col, y = top + row;
      const bool on = x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
      block[at] = on ? screen[static_cast<size_t>(y) * kScreenWidth + x] : 0;
    }
  }
}

// The header gives the size (width = first word / 8, floored); a block
// shorter than its header says is drawn as far as its bytes go.
void putBlock(int16_t x, int16_t y, std::span<const uint8_t> block) {
  currentHost().poll();
  if (block.size() < kBlockHeader) return;
  const int width = static_cast<uint16_t>(le::int16(&block[0])) / kBitsPerPixel;
  const int height = static_cast<uint16_t>(le::int16(&block[2]));
  const size_t pixels = block.size() - kBlockHeader;
  for (int row = 0; row < height; ++row) {
    const size_t rowStart = static_cast<size_t>(row) * width;
    if (rowStart >= pixels) break;
    for (int col = 0; col < width && rowStart + col < pixels; ++col)
      plot(x + col, y + row, block[kBlockHeader + rowStart + col]);
  }
  pictureChanged();
}

void setPaletteEntry(int16_t index, int16_t red, int16_t green, int16_t blue) {
  currentHost().poll();
  const int i = index & kColourMask;
  palette[i] = {static_cast<uint8_t>(red & kLevelMask), static_cast<uint8_t>(green & kLevelMask),
                static_cast<uint8_t>(blue & kLevelMask)};
  pictureChanged();
  if (TraceSink* t = traceSink()) t->palette(i, palette[i][0], palette[i][1], palette[i][2]);
}

// The whole table is checked before any entry changes: one element that is
// neither -1 nor three levels 0..63 leaves the palette as it was.
void setPalette(std::span<const int32_t, 256> table) {
  currentHost().poll();
  constexpr int32_t kHighestPacked = 0x3F3F3F;
  for (int32_t v : table) {
    if (v == kKeepEntry) continue;
    if (v < 0 || v > kHighestPacked || (v & 0xC0C0C0) != 0) return;
  }
  for (size_t i = 0; i < table.size(); ++i) {
    const int32_t v = table[i];
    if (v == kKeepEntry) continue;
    palette[i] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                  static_cast<uint8_t>((v >> 16) & 0xFF)};
  }
  pictureChanged();
  if (TraceSink* t = traceSink()) t->paletteTable();
}
