/*
 * Turns a region's cells into the solid shape around them and finds which of its cells a click
 * test misses. The region's cells are gathered in row order and wrapped in a convex hull, and the
 * grid cells within that hull become the outline, along with the one nearest their centroid. The
 * same cross product builds the hull and tests membership, so the hull's turning direction and the
 * sign of the test must change together. In the region map 0 means no region and region r is
 * stored as r + 1.
 */
#include "outlines.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kW = 200, kH = 150;

// Positive when o, a, b turn the way the hull runs, zero when they lie on one line: (0,0), (2,0),
// (0,2) gives 4.
int64_t cross(PictureCell o, PictureCell a, PictureCell b) {
  return int64_t{a.x - o.x} * (b.y - o.y) - int64_t{a.y - o.y} * (b.x - o.x);
}

// Monotone chain; the hull turns one way, collinear points dropped.
std::vector<PictureCell> convexHull(std::vector<PictureCell> pts) {
  // The chain needs its points ordered by x, then y.
  std::sort(pts.begin(), pts.end(), [](PictureCell a, PictureCell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  if (pts.size() < 3) return pts;
  std::vector<PictureCell> hull(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The way back starts at the last point but one; `lower` keeps it from popping points of the
  // finished first chain.
  for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The way back ends on the starting point again, so that repeat is cut off.
  hull.resize(k - 1);
  return hull;
}

}  // namespace

FilledOutline filledOutline(const std::function<bool(int x, int y)>& inRegion) {
  FilledOutline out;
  std::vector<PictureCell> own;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (inRegion(x, y)) own.push_back({x, y});
  if (own.empty()) return out;
  const std::vector<PictureCell> hull = convexHull(own);
  if (hull.size() < 3) {
    out.cells = own;  // a line or a point: its cells are all there is
  } else {
    int x0 = kW, x1 = -1, y0 = kH, y1 = -1;
    for (PictureCell c : hull) x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        bool inside = true;
        // Zero counts as inside, so cells on the hull's edge belong to the outline.
        for (size_t i = 0; i < hull.size() && inside; ++i)
          inside = cross(hull[i], hull[(i + 1) % hull.size()], PictureCell{x, y}) >= 0;
        if (inside) out.cells.push_back({x, y});
      }
  }
  // The centroid in n-ths of a cell, so the nearest cell is found exactly.
  int64_t sx = 0, sy = 0;
  for (PictureCell c : out.cells) sx += c.x, sy += c.y;
  const int64_t n = static_cast<int64_t>(out.cells.size());
  int64_t best = INT64_MAX;
  for (PictureCell c : out.cells) {
    // Scaling by n avoids fractions: for x values 0, 1 and 3, n is 3 and sx is 4, so dx is -4, -1
    // and 5, and the cell at 1 is nearest. The squares outgrow 32 bits.
    const int64_t dx = c.x * n - sx, dy = c.y * n - sy;
    // On a tie the earlier cell in row order stays.
    if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, out.centre = c;
  }
  return out;
}

OutlineMisses outlineMisses(const std::array<uint8_t, 200 * 150>& regionMap, int region,
                            const std::function<bool(PictureCell)>& hits) {
  OutlineMisses out;
  const uint8_t own = static_cast<uint8_t>(region + 1);
  const FilledOutline outline = filledOutline([&](int x, int y) { return regionMap[y * kW + x] == own; });
  if (outline.centre && !hits(*outline.centre)) out.centre = outline.centre;
  for (PictureCell c : outline.cells) {
    bool besideOther = false;
    for (int y = std::max(0, c.y - 1); y <= std::min(kH - 1, c.y + 1); ++y)
      for (int x = std::max(0, c.x - 1); x <= std::min(kW - 1, c.x + 1); ++x) {
        const uint8_t v = regionMap[y * kW + x];
        besideOther = besideOther || (v != 0 && v != own);
      }
    if (!besideOther && !hits(c)) out.cells.push_back(c);
  }
  return out;
}
