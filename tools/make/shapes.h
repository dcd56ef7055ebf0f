// Regions drawn from shapes: rectangles, ellipses, polygons and masks,
// painted into a 200x150 region map. No files here: a mask arrives as
// pixels, so a page in the browser can paint the same map.
//
// - Shapes are given in the coordinates of the picture as the author has it
//   (its own pixels; a fitted picture is cropped and scaled, see fit.h). A
//   map cell belongs to a shape when the point it samples lies inside.
// - A rectangle [x, y, w, h] holds x <= px < x + w and y <= py < y + h; a
//   polygon likewise holds its left and top edges but not its right and
//   bottom ones, so the polygon of a rectangle's corners covers the same
//   cells; an ellipse [cx, cy, rx, ry] holds its boundary.
// - Later shapes paint over earlier ones; cells past the picture's edge are
//   simply not there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Where the cells of the 200x150 map sample the author's picture: cell
// (px, py) stands for the point (x0 + (px + 0.5) * scale - 0.5, y0 + ...),
// the centre of the part of the picture it covers. `width` x `height` is the
// author's whole picture, which a mask of any size covers.
struct PictureFrame {
  double x0 = 0, y0 = 0, scale = 1;
  double width = 200, height = 150;

  double sampleX(int px) const { return x0 + (px + 0.5) * scale - 0.5; }
  double sampleY(int py) const { return y0 + (py + 0.5) * scale - 0.5; }
};

// The opaque pixels of a mask picture (alpha at least half).
struct ShapeMask {
  int width = 0, height = 0;
  std::vector<uint8_t> opaque;  // one flag a pixel, row by row
};

struct Shape {
  enum class Kind { kRect, kEllipse, kPolygon, kMask };
  Kind kind = Kind::kRect;
  std::array<double, 4> numbers{};                   // rect: x y w h; ellipse: cx cy rx ry
  std::vector<std::pair<double, double>> corners;  // polygon
  ShapeMask mask;                                   // mask
};

// Whether the point (x, y) of the author's picture lies in the shape; the
// frame's extent places a mask.
bool shapeHolds(const Shape& shape, double x, double y, const PictureFrame& frame);

// Sets every cell of `map` the shape holds to `cell`; returns how many.
size_t paintShape(std::array<uint8_t, 200 * 150>& map, const Shape& shape, uint8_t cell,
                  const PictureFrame& frame);

// The smallest box [x1, x2] x [y1, y2] holding the shape, in the author's
// coordinates; false for a mask, which covers the whole picture.
bool shapeBounds(const Shape& shape, double& x1, double& y1, double& x2, double& y2);

// A point of the author's picture as the map cell that samples it, or
// nothing when the cell would lie off the 200x150 map.
bool frameCell(const PictureFrame& frame, double x, double y, int& px, int& py);
