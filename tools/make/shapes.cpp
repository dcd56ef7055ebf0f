#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kW = 200, kH = 150;

bool polygonHolds(const std::vector<std::pair<double, double>>& c, double x, double y) {
  // Even-odd rule with half-open edges: a ray to the right crosses an edge
  // that spans y with its lower end included and its upper end excluded.
  bool inside = false;
  for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
    const auto [xi, yi] = c[i];
    const auto [xj, yj] = c[j];
    if ((yi > y) == (yj > y)) continue;
    const double crossX = xi + (y - yi) * (xj - xi) / (yj - yi);
    if (x < crossX) inside = !inside;
  }
  return inside;
}

}  // namespace

bool shapeHolds(const Shape& s, double x, double y, const PictureFrame& frame) {
  const auto& n = s.numbers;
  switch (s.kind) {
    case Shape::Kind::kRect:
      return x >= n[0] && x < n[0] + n[2] && y >= n[1] && y < n[1] + n[3];
    case Shape::Kind::kEllipse: {
      const double dx = (x - n[0]) / n[2], dy = (y - n[1]) / n[3];
      return dx * dx + dy * dy <= 1.0;
    }
    case Shape::Kind::kPolygon:
      return s.corners.size() >= 3 && polygonHolds(s.corners, x, y);
    case Shape::Kind::kMask: {
      if (s.mask.width <= 0 || s.mask.height <= 0) return false;
      const double mx = std::floor((x + 0.5) * s.mask.width / frame.width);
      const double my = std::floor((y + 0.5) * s.mask.height / frame.height);
      if (mx < 0 || my < 0 || mx >= s.mask.width || my >= s.mask.height) return false;
      return s.mask.opaque[static_cast<size_t>(my) * s.mask.width + static_cast<size_t>(mx)] != 0;
    }
  }
  return false;
}

namespace {

// The cells whose sample points may lie in the shape's bounding box (one
// cell to spare either way), so that a small shape costs little.
struct CellRange {
  int x1 = 0, y1 = 0, x2 = kW - 1, y2 = kH - 1;
};

CellRange cellsNear(const Shape& s, const PictureFrame& f) {
  CellRange r;
  double minX, minY, maxX, maxY;
  if (!shapeBounds(s, minX, minY, maxX, maxY)) return r;
  auto cell = [](double v, double origin, double scale) { return (v + 0.5 - origin) / scale - 0.5; };
  auto clampTo = [](double v, int hi) { return static_cast<int>(std::clamp(v, -1.0, static_cast<double>(hi))); };
  r.x1 = std::max(0, clampTo(std::floor(cell(minX, f.x0, f.scale)) - 1, kW));
  r.x2 = std::min(kW - 1, clampTo(std::ceil(cell(maxX, f.x0, f.scale)) + 1, kW));
  r.y1 = std::max(0, clampTo(std::floor(cell(minY, f.y0, f.scale)) - 1, kH));
  r.y2 = std::min(kH - 1, clampTo(std::ceil(cell(maxY, f.y0, f.scale)) + 1, kH));
  return r;
}

}  // namespace

bool shapeBounds(const Shape& s, double& minX, double& minY, double& maxX, double& maxY) {
  const auto& n = s.numbers;
  switch (s.kind) {
    case Shape::Kind::kRect: minX = n[0], minY = n[1], maxX = n[0] + n[2], maxY = n[1] + n[3]; return true;
    case Shape::Kind::kEllipse:
      minX = n[0] - n[2], minY = n[1] - n[3], maxX = n[0] + n[2], maxY = n[1] + n[3];
      return true;
    case Shape::Kind::kPolygon:
      if (s.corners.empty()) return false;
      minX = maxX = s.corners[0].first, minY = maxY = s.corners[0].second;
      for (const auto& [x, y] : s.corners)
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      return true;
    case Shape::Kind::kMask: return false;
  }
  return false;
}

size_t paintShape(std::array<uint8_t, 200 * 150>& map, const Shape& shape, uint8_t cell,
                  const PictureFrame& frame) {
  size_t painted = 0;
  const CellRange range = cellsNear(shape, frame);
  for (int py = range.y1; py <= range.y2; ++py) {
    const double y = frame.sampleY(py);
    for (int px = range.x1; px <= range.x2; ++px)
      if (shapeHolds(shape, frame.sampleX(px), y, frame)) {
        map[py * kW + px] = cell;
        ++painted;
      }
  }
  return painted;
}

bool frameCell(const PictureFrame& frame, double x, double y, int& px, int& py) {
  // The inverse of sampleX/Y, to the nearest cell.
  const double fx = std::floor((x + 0.5 - frame.x0) / frame.scale);
  const double fy = std::floor((y + 0.5 - frame.y0) / frame.scale);
  if (!(fx >= 0 && fx < kW && fy >= 0 && fy < kH)) return false;
  px = static_cast<int>(fx);
  py = static_cast<int>(fy);
  return true;
}
