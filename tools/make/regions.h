// `snaphit-make regions FILE -o OUT.png`: every region of every play screen
// (or of one), tinted and named over the picture with a coordinate grid.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "canvas.h"
#include "manifest.h"

struct RegionsOptions {
  std::string file{};    // a game manifest or a game file
  std::string output{};  // a PNG (every screen, one under the other) or a folder (one PNG a screen)
  std::optional<int> screen{};
  ManifestOptions manifest{};
};

// Where the picture lies in what `regions` draws, for its readers and tests:
// picture cell (x, y) covers kScale x kScale pixels from
// (kLeft + kScale x, kTop + kScale y).
namespace regions_view {
inline constexpr int kScale = 4, kLeft = 40, kTop = 20;
}

// The listing goes to `out`, problems to `err`.
int runRegionsCommand(const RegionsOptions& options, std::ostream& out, std::ostream& err);

// The parts of a screen's drawing that the studio page shows too, with the
// picture's top left at (left, top) and kScale pixels a cell.
// Which region numbers a clue asks on some level.
std::vector<bool> askedRegions(const ScreenSource& screen);
// The picture with every region tinted and outlined, unheld cells dimmed,
// regions no clue asks hatched.
void drawRegionPicture(Canvas& canvas, int left, int top, const ScreenSource& screen, const std::vector<bool>& asked);
// Each region's number and name at its centre; "(no clue)" after a region
// no clue asks.
void drawRegionNames(Canvas& canvas, int left, int top, const ScreenSource& screen, const std::vector<bool>& asked,
                     const std::vector<std::string>& names);
