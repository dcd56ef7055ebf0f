#include "runner/clue_aim.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "machine/host.h"
#include "machine/platform.h"
#include "game/play/clue_mask.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "game/shell/game_state.h"

namespace {

constexpr int kW = 200, kH = 150;
constexpr PictureCell kPauseCell{kW - 1, kH - 1};

// The cell that minimises `distance` among those `wanted` takes, nearest
// first: rings around (cx, cy) until no cell of the next ring can come
// closer than the best found (`bound(r)` is the least distance a cell of
// ring r can have). Ties go to the first in row order, as a scan row by row
// would find.
template <typename Wanted, typename Distance, typename Bound>
std::optional<PictureCell> nearest(int cx, int cy, const Wanted& wanted, const Distance& distance,
                                   const Bound& bound) {
  std::optional<PictureCell> found;
  int64_t best = INT64_MAX;
  auto consider = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kW || y >= kH || !wanted(x, y)) return;
    const int64_t d = distance(x, y);
    if (d < best || (d == best && (y < found->y || (y == found->y && x < found->x)))) best = d, found = {x, y};
  };
  for (int r = 0; r < std::max(kW, kH) + 1; ++r) {
    if (found && bound(r) > best) break;
    if (r == 0) {
      consider(cx, cy);
      continue;
    }
    for (int x = cx - r; x <= cx + r; ++x) consider(x, cy - r), consider(x, cy + r);
    for (int y = cy - r + 1; y <= cy + r - 1; ++y) consider(cx - r, y), consider(cx + r, y);
  }
  return found;
}

// Centre, edge and the miss of a clue whose cells `at` tells (`count`,
// `sumX`, `sumY` over them, the pause cell left out). Only cells near the
// centre and the edge are looked at.
template <typename At>
ClueTargets targetsOf(const At& at, int64_t count, int64_t sumX, int64_t sumY) {
  ClueTargets t;
  if (count == 0) return t;
  auto clueCell = [&](int x, int y) { return at(x, y) && !(PictureCell{x, y} == kPauseCell); };
  auto anyWithin = [&](int x, int y, int radius) {
    for (int cy = std::max(y - radius, 0); cy <= std::min(y + radius, kH - 1); ++cy)
      for (int cx = std::max(x - radius, 0); cx <= std::min(x + radius, kW - 1); ++cx)
        if (at(cx, cy)) return true;
    return false;
  };
  // The cell nearest the centroid, in n-ths of a cell so it is found exactly;
  // the centroid lies within a cell of (cx, cy).
  const int cx = static_cast<int>(sumX / count), cy = static_cast<int>(sumY / count);
  t.centre = nearest(
      cx, cy, clueCell,
      [&](int x, int y) {
        const int64_t dx = x * count - sumX, dy = y * count - sumY;
        return dx * dx + dy * dy;
      },
      [&](int r) { return r <= 1 ? int64_t{0} : (r - 1) * count * (r - 1) * count; });
  PictureCell edge = *t.centre;
  while (edge.x > 0 && at(edge.x - 1, edge.y)) --edge.x;
  t.edge = edge;
  // Two cells on from the edge when that misses; else the nearest cell that does.
  auto missesJustOutside = [&](int x, int y) {
    return !(PictureCell{x, y} == kPauseCell) && !anyWithin(x, y, 1) && anyWithin(x, y, 2);
  };
  if (edge.x - 2 >= 0 && missesJustOutside(edge.x - 2, edge.y)) {
    t.outside = PictureCell{edge.x - 2, edge.y};
    return t;
  }
  t.outside = nearest(
      edge.x, edge.y, missesJustOutside,
      [&](int x, int y) { return int64_t{x - edge.x} * (x - edge.x) + int64_t{y - edge.y} * (y - edge.y); },
      [](int r) { return int64_t{r} * r; });
  return t;
}

// What the runner aims with, worked out once per screen: for each value of
// the region map, its cells' count and sums, so a clue's centroid is a sum
// over its regions.
struct ScreenSums {
  bool valid = false;
  std::array<uint8_t, kW * kH> regionMap{};
  std::array<int64_t, 256> count{}, sumX{}, sumY{};
};

const ScreenSums& screenSums() {
  static ScreenSums sums;
  if (!sums.valid || sums.regionMap != gs.regionMap) {
    sums.regionMap = gs.regionMap;
    sums.count.fill(0), sums.sumX.fill(0), sums.sumY.fill(0);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t v = gs.regionMap[y * kW + x];
        ++sums.count[v], sums.sumX[v] += x, sums.sumY[v] += y;
      }
    sums.valid = true;
  }
  return sums;
}

}  // namespace

ClueTargets askedClueTargets() {
  const ScreenSums& sums = screenSums();
  const std::array<uint8_t, 9>& mask = gs.clueMask[gs.activeClues[gs.currentClue]];
  // Which map values lie on the asked clue, as the game judges a cell.
  std::array<bool, 256> on{};
  int64_t count = 0, sumX = 0, sumY = 0;
  for (int v = 0; v < 256; ++v) {
    on[v] = bitIsSet(mask, static_cast<uint16_t>(v - 1)) != 0;
    if (on[v]) count += sums.count[v], sumX += sums.sumX[v], sumY += sums.sumY[v];
  }
  if (on[gs.regionMap[kPauseCell.y * kW + kPauseCell.x]]) --count, sumX -= kPauseCell.x, sumY -= kPauseCell.y;
  return targetsOf([&](int x, int y) { return on[gs.regionMap[y * kW + x]]; }, count, sumX, sumY);
}

ClueTargets clueTargets(const std::function<bool(int x, int y)>& accepted) {
  std::vector<uint8_t> in(kW * kH);
  int64_t count = 0, sumX = 0, sumY = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      in[y * kW + x] = accepted(x, y) ? 1 : 0;
      if (in[y * kW + x] != 0 && !(PictureCell{x, y} == kPauseCell)) ++count, sumX += x, sumY += y;
    }
  return targetsOf([&](int x, int y) { return in[y * kW + x] != 0; }, count, sumX, sumY);
}

int askedClueNumber() {
  if (gs.clueNumber < 1 || gs.currentClue < 0 || gs.currentClue >= gs.activeClueCount) return -1;
  return gs.activeClues[gs.currentClue];
}

bool clueWaitsForClick() {
  // The pointer is up and confined to the picture (prompts and the pause
  // hide it or move it away).
  const machine::PointerView p = machine::pointer();
  return gs.gameOver != -1 && askedClueNumber() >= 0 && p.shown && p.xMin == kPicturePointerArea.xMin &&
         p.xMax == kPicturePointerArea.xMax && p.yMin == kPicturePointerArea.yMin &&
         p.yMax == kPicturePointerArea.yMax;
}

std::optional<std::pair<int, int>> aimAtAskedClue(const std::string& where) {
  if (!clueWaitsForClick()) return std::nullopt;
  const ClueTargets t = askedClueTargets();
  const std::optional<PictureCell>& cell = where == "edge" ? t.edge : where == "outside" ? t.outside : t.centre;
  if (!cell) return std::nullopt;
  return mouseAt(*cell);
}
