#include "runner/clue_aim.h"

#include <cstdint>
#include <vector>

#include "machine/host.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "game/shell/game_state.h"

namespace {

constexpr int kW = 200, kH = 150;
constexpr PictureCell kPauseCell{kW - 1, kH - 1};

bool anyIn(const std::function<bool(int, int)>& accepted, int x, int y, int radius) {
  for (int cx = x - radius; cx <= x + radius; ++cx)
    for (int cy = y - radius; cy <= y + radius; ++cy)
      if (cx >= 0 && cy >= 0 && cx < kW && cy < kH && accepted(cx, cy)) return true;
  return false;
}

}  // namespace

ClueTargets clueTargets(const std::function<bool(int x, int y)>& accepted) {
  ClueTargets t;
  std::vector<PictureCell> cells;
  int64_t sx = 0, sy = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (accepted(x, y) && !(PictureCell{x, y} == kPauseCell)) {
        cells.push_back({x, y});
        sx += x, sy += y;
      }
  if (cells.empty()) return t;
  const int64_t n = static_cast<int64_t>(cells.size());
  // The centroid in n-ths of a cell, so the nearest cell is found exactly.
  PictureCell centre = cells[0];
  int64_t best = INT64_MAX;
  for (const PictureCell& c : cells) {
    const int64_t dx = c.x * n - sx, dy = c.y * n - sy;
    if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, centre = c;
  }
  t.centre = centre;
  PictureCell edge = centre;
  while (edge.x > 0 && accepted(edge.x - 1, edge.y)) --edge.x;
  t.edge = edge;
  // Two cells on from the edge when that misses; else the nearest cell that does.
  auto missesJustOutside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kW && y < kH && !(PictureCell{x, y} == kPauseCell) && !anyIn(accepted, x, y, 1) &&
           anyIn(accepted, x, y, 2);
  };
  if (missesJustOutside(edge.x - 2, edge.y)) {
    t.outside = PictureCell{edge.x - 2, edge.y};
    return t;
  }
  best = INT64_MAX;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int64_t d = int64_t{x - edge.x} * (x - edge.x) + int64_t{y - edge.y} * (y - edge.y);
      if (d < best && missesJustOutside(x, y)) best = d, t.outside = PictureCell{x, y};
    }
  return t;
}

int askedClueNumber() {
  if (gs.clueNumber < 1 || gs.currentClue < 0 || gs.currentClue >= gs.activeClueCount) return -1;
  return gs.activeClues[gs.currentClue];
}

std::optional<std::pair<int, int>> aimAtAskedClue(const std::string& where) {
  // A clue is shown and play waits for its click: the pointer is up and
  // confined to the picture (prompts and the pause hide it or move it away).
  const machine::PointerView p = machine::pointer();
  if (gs.gameOver == -1 || askedClueNumber() < 0 || !p.shown || p.xMin != kPicturePointerArea.xMin ||
      p.xMax != kPicturePointerArea.xMax || p.yMin != kPicturePointerArea.yMin ||
      p.yMax != kPicturePointerArea.yMax)
    return std::nullopt;
  const ClueTargets t = clueTargets([](int x, int y) { return onAskedRegion(x, y); });
  const std::optional<PictureCell>& cell = where == "edge" ? t.edge : where == "outside" ? t.outside : t.centre;
  if (!cell) return std::nullopt;
  return mouseAt(*cell);
}
