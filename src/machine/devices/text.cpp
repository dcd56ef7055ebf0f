// drawText: the BIOS 8x8 character set drawn into the graphics screen.
//
// - Only set bits are painted; the background shows through the rest.
// - Row is the 1-based pixel row of the glyphs' top, column the 1-based
//   8-pixel cell; glyphs off the screen are clipped like any pixel.
#include "machine/host.h"
#include "machine/devices/devices.h"
#include "machine/platform.h"
#include "machine/trace.h"

namespace {

constexpr int kGlyphSize = 8;
constexpr uint8_t kFont[256][kGlyphSize] = {
#include "machine/devices/font_cp437.inc"
};

}  // namespace

void drawText(int16_t row, int16_t column, const std::string& text, int16_t colour) {
  currentHost().poll();
  const int top = row - 1;
  for (size_t k = 0; k < text.size(); ++k) {
    const long left = kGlyphSize * (column - 1 + static_cast<long>(k));
    if (left >= kScreenWidth) break;
    if (left + kGlyphSize <= 0) continue;
    const uint8_t* glyph = kFont[static_cast<uint8_t>(text[k])];
    for (int gy = 0; gy < kGlyphSize; ++gy)
      for (int gx = 0; gx < kGlyphSize; ++gx)
        if (glyph[gy] & (0x80 >> gx)) machine::detail::plot(static_cast<int>(left) + gx, top + gy, colour);
  }
  machine::detail::pictureChanged();
  if (TraceSink* t = traceSink()) t->text(row, column, colour & machine::detail::kColourMask, text);
}
