// A thing's outline as a player aims at it: the convex hull of its
// region's cells, so the gaps a click goes into (inside a headphones'
// band, a crescent's hollow, between a coral's branches) are part of it.
// `playtest` and the demo's own test judge clicks over it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runner/clue_aim.h"

struct FilledOutline {
  std::vector<PictureCell> cells;     // every cell whose middle lies within the hull
  std::optional<PictureCell> centre;  // the cell nearest the middle of all those
};

// The filled outline of the cells where `inRegion(x, y)` holds on the
// 200x150 picture; empty when there are none.
FilledOutline filledOutline(const std::function<bool(int x, int y)>& inRegion);

struct OutlineMisses {
  std::optional<PictureCell> centre;  // the outline's centre, when a click there misses
  std::vector<PictureCell> cells;     // cells of the outline a click misses, other things aside
};

// The clicks on region `region`'s filled outline that `hits` judges
// misses. A cell whose 3x3 cells reach another region is left out of
// `cells`: a click there may mean the other thing. The centre is held to
// hit in any case.
OutlineMisses outlineMisses(const std::array<uint8_t, 200 * 150>& regionMap, int region,
                            const std::function<bool(PictureCell)>& hits);
