// The points of a drawn line, for the screen and for anyone who must know
// which pixels a line will cover (the authoring tool checks the dial faces
// against the needles' sweep with it).
#pragma once

#include <cstdlib>

// Bresenham's line from (x1, y1) to (x2, y2), both ends included: calls
// `plot(x, y)` for each point, from the first end.
template <class Plot>
void walkLine(int x1, int y1, int x2, int y2, Plot&& plot) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}
