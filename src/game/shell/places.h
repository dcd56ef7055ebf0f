// The kinds of place a screen's layout is written in, and the drawing and
// pointer calls taken straight from them.
//
// - Screen boxes are pixels with both corners inclusive, as the drawing
//   operations take them.
// - Mouse areas and places are in mouse units: x counts two a pixel, y one a
//   row. An area's bounds are inclusive.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "machine/platform.h"

struct ScreenBox {
  int16_t left, top, right, bottom;
  // One pixel in on every side: a button's face inside its outline.
  constexpr ScreenBox inner() const {
    return {static_cast<int16_t>(left + 1), static_cast<int16_t>(top + 1),
            static_cast<int16_t>(right - 1), static_cast<int16_t>(bottom - 1)};
  }
};

inline constexpr ScreenBox kWholeScreen{0, 0, kScreenWidth - 1, kScreenHeight - 1};

struct ScreenPoint {
  int16_t x, y;
};

struct MouseArea {
  int16_t xMin, xMax, yMin, yMax;
  constexpr bool contains(int16_t x, int16_t y) const {
    return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
  }
};
// Bounds for areas that reach to the edge of wherever the pointer may go.
inline constexpr int16_t kMouseLowest = std::numeric_limits<int16_t>::min();
inline constexpr int16_t kMouseHighest = std::numeric_limits<int16_t>::max();

struct MousePlace {
  int16_t x, y;
};

struct TextPlace {
  int16_t row, column;  // drawText's
};

struct PaletteLevels {
  int16_t red, green, blue;
};

inline void fillBox(const ScreenBox& b, int16_t colour) {
  fillBox(b.left, b.top, b.right, b.bottom, colour);
}
inline void drawBox(const ScreenBox& b, int16_t colour) {
  drawBox(b.left, b.top, b.right, b.bottom, colour);
}
inline void saveBlock(const ScreenBox& b, std::span<uint8_t> block) {
  saveBlock(b.left, b.top, b.right, b.bottom, block);
}
// The block goes back at the box's top-left corner.
inline void putBlock(const ScreenBox& b, std::span<const uint8_t> block) {
  putBlock(b.left, b.top, block);
}
inline void drawText(TextPlace p, const std::string& text, int16_t colour) {
  drawText(p.row, p.column, text, colour);
}
inline void setPaletteEntry(int16_t entry, PaletteLevels c) {
  setPaletteEntry(entry, c.red, c.green, c.blue);
}

// Keeps the pointer inside the area and puts it at `start`.
inline void confinePointer(const MouseArea& area, MousePlace start) {
  mouseLimitX(area.xMin, area.xMax);
  mouseLimitY(area.yMin, area.yMax);
  mouseSetPosition(start.x, start.y);
}
