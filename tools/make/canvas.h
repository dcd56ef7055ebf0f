// An RGB picture the review commands (`preview`, `regions`) draw into, with
// the PC's own 8x8 characters for their labels. Pixels only: no files.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace canvas_font {
inline constexpr uint8_t kFont[256][8] = {
#include "machine/devices/font_cp437.inc"
};
}  // namespace canvas_font

using Rgb = std::array<uint8_t, 3>;

inline constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGrey{170, 170, 170}, kPaper{24, 24, 24};
inline constexpr Rgb kAlarm{255, 60, 40};

struct Canvas {
  int w, h;
  std::vector<uint8_t> rgb;
  Canvas(int width, int height) : w(width), h(height), rgb(static_cast<size_t>(w) * h * 3) {
    fill(0, 0, w, h, kPaper);
  }
  void set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::copy(c.begin(), c.end(), rgb.begin() + (static_cast<size_t>(y) * w + x) * 3);
  }
  Rgb get(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
  void fill(int x, int y, int width, int height, Rgb c) {
    for (int j = y; j < y + height; ++j)
      for (int i = x; i < x + width; ++i) set(i, j, c);
  }
  void frame(int x, int y, int width, int height, Rgb c) {
    fill(x, y, width, 1, c);
    fill(x, y + height - 1, width, 1, c);
    fill(x, y, 1, height, c);
    fill(x + width - 1, y, 1, height, c);
  }
  // Bytes of the PC character set, 8x8 each.
  void text(int x, int y, const std::string& bytes, Rgb c) {
    for (size_t n = 0; n < bytes.size(); ++n)
      for (int row = 0; row < 8; ++row)
        for (int bit = 0; bit < 8; ++bit)
          if (canvas_font::kFont[static_cast<uint8_t>(bytes[n])][row] & (0x80 >> bit))
            set(x + static_cast<int>(n) * 8 + bit, y + row, c);
  }
  void shadowedText(int x, int y, const std::string& bytes, Rgb c) {
    text(x + 1, y + 1, bytes, kBlack);
    text(x, y, bytes, c);
  }
};
