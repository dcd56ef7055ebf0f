// `regions`: every region of a screen seen before any clue is written.
//
// - The picture at four times its size with each region tinted in its own
//   colour, outlined and named; pixels no region holds are shown dimmed;
//   a region no clue asks is hatched and its name says so.
// - A coordinate grid in the author's picture coordinates (a fitted
//   photograph's own pixels), the ones shapes are given in.
// - Beside it, and on standard output, each region with its number and
//   pixel count, and the areas of pixels that no region holds.
#include "regions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "bytes/utf8_path.h"
#include "canvas.h"
#include "clue_source.h"
#include "colour_fit.h"
#include "game/data/format.h"
#include "game_colours.h"
#include "manifest.h"
#include "png/png_write.h"
#include "report.h"
#include "review_commands.h"
#include "text_codec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = format::kPictureWidth, kH = format::kPictureHeight;
constexpr int kScale = regions_view::kScale;
constexpr int kMarginLeft = regions_view::kLeft, kMarginTop = regions_view::kTop;
constexpr int kLegendWidth = 380;
constexpr int kRow = 10;

int cellAt(const ScreenSource& s, int x, int y) { return s.regionMap[y * kW + x]; }

// The picture in the colours the game screen gives it.
std::array<Rgb, 256> pictureColours(const ScreenSource& screen) {
  std::array<Rgb, 256> colours{};
  for (int e = kFirstPictureEntry; e < 256; ++e) {
    const int32_t v = screen.palette[e - kFirstPictureEntry];
    if (v == -1) continue;
    const Colour6 c = unpackColour(v);
    colours[e] = {to8Bit(c.r), to8Bit(c.g), to8Bit(c.b)};
  }
  for (const FixedColour& f : kGameScreenColours)
    colours[f.entry] = {to8Bit(f.colour.r), to8Bit(f.colour.g), to8Bit(f.colour.b)};
  return colours;
}

struct Area {
  int cells = 0, x1 = kW, y1 = kH, x2 = -1, y2 = -1;
};

// The 4-connected areas of cells holding no region, largest first.
std::vector<Area> unheldAreas(const ScreenSource& s) {
  std::vector<int> seen(static_cast<size_t>(kW) * kH, 0);
  std::vector<Area> areas;
  std::vector<int> stack;
  for (int start = 0; start < kW * kH; ++start) {
    if (s.regionMap[start] != 0 || seen[start]) continue;
    Area a;
    stack.assign(1, start);
    seen[start] = 1;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % kW, y = i / kW;
      ++a.cells;
      a.x1 = std::min(a.x1, x), a.y1 = std::min(a.y1, y), a.x2 = std::max(a.x2, x), a.y2 = std::max(a.y2, y);
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= kW || n[1] >= kH) continue;
        const int j = n[1] * kW + n[0];
        if (s.regionMap[j] == 0 && !seen[j]) seen[j] = 1, stack.push_back(j);
      }
    }
    areas.push_back(a);
  }
  std::stable_sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.cells > b.cells; });
  return areas;
}

// The author's pixels the cells from (x1, y1) to (x2, y2) cover.
std::string areaText(const PictureFrame& f, const Area& a) {
  auto from = [](double origin, int cell, double scale) { return std::lround(origin + cell * scale); };
  auto to = [](double origin, int cell, double scale) { return std::lround(origin + (cell + 1) * scale) - 1; };
  return std::to_string(a.cells) + " from (" + std::to_string(from(f.x0, a.x1, f.scale)) + ", " +
         std::to_string(from(f.y0, a.y1, f.scale)) + ") to (" + std::to_string(to(f.x0, a.x2, f.scale)) + ", " +
         std::to_string(to(f.y0, a.y2, f.scale)) + ")";
}

// A round step in the author's coordinates that puts grid lines at least
// `screenPixels` picture cells apart.
double gridStep(double scale, double screenPixels) {
  const double want = scale * screenPixels;
  for (double base = 1;; base *= 10)
    for (double m : {1.0, 2.0, 5.0})
      if (base * m >= want) return base * m;
}

struct Listing {
  std::vector<std::pair<std::string, Rgb>> lines;
  void add(const std::string& text, Rgb colour = kWhite) { lines.emplace_back(text, colour); }
};

Canvas drawScreen(const ClueSource& source, size_t index, std::ostream& out) {
  const ScreenSource& screen = source.game.screens[index];
  const PictureFrame& frame = source.frames[index];
  const int number = screenNumberOf(source.game, index);
  const std::vector<bool> asked = askedRegions(screen);
  std::array<int, 256> cells{};
  for (uint8_t c : screen.regionMap) ++cells[c];
  int regionCount = static_cast<int>(source.regionNames[index].size());
  for (int c = 255; c > regionCount; --c)
    if (cells[c]) regionCount = c;

  Listing legend;
  std::string title = "screen " + std::to_string(number);
  if (!source.pictureNames[index].empty()) title += " (" + source.pictureNames[index] + ")";
  legend.add(title);
  out << title << "\n";
  legend.add("");
  for (int r = 0; r < regionCount; ++r) {
    const std::string name = regionName(source, index, r);
    std::string line = std::to_string(r) + " " + name + ": " + std::to_string(cells[r + 1]) + " pixels";
    if (!asked[r]) line += ", no clue asks it";
    out << "  region " << line << "\n";
    legend.add(line, asked[r] ? preview::clueColour(r) : kGrey);
  }
  const std::vector<Area> areas = unheldAreas(screen);
  legend.add("");
  const std::string unheld = std::to_string(cells[0]) + " pixels belong to no region";
  out << "  " << unheld << (areas.empty() ? "" : ":") << "\n";
  legend.add(unheld);
  constexpr size_t kShownAreas = 8;
  for (size_t i = 0; i < areas.size() && i < kShownAreas; ++i) {
    out << "    " << areaText(frame, areas[i]) << "\n";
    legend.add("  " + areaText(frame, areas[i]), kGrey);
  }
  if (areas.size() > kShownAreas) {
    out << "    and " << areas.size() - kShownAreas << " smaller areas\n";
    legend.add("  and " + std::to_string(areas.size() - kShownAreas) + " smaller areas", kGrey);
  }

  const int height = std::max(kMarginTop + kH * kScale + 12, 8 + static_cast<int>(legend.lines.size()) * kRow);
  Canvas canvas(kMarginLeft + kW * kScale + 12 + kLegendWidth, height);
  drawRegionPicture(canvas, kMarginLeft, kMarginTop, screen, asked);
  // The grid, every `step` of the author's coordinates, every fifth line
  // brighter; labelled as often as the labels fit.
  const double step = gridStep(frame.scale, 10);
  const double spacing = step / frame.scale * kScale;
  const long labelEvery = std::max(1L, static_cast<long>(std::ceil(48 / spacing)));
  auto gridLines = [&](bool vertical) {
    const double from = vertical ? frame.sampleX(0) : frame.sampleY(0);
    const double to = vertical ? frame.sampleX(kW - 1) : frame.sampleY(kH - 1);
    for (double v = std::ceil(from / step) * step; v <= to + 1e-9; v += step) {
      int px = 0, py = 0;
      if (!frameCell(frame, vertical ? v : frame.sampleX(0), vertical ? frame.sampleY(0) : v, px, py)) continue;
      const long line = std::lround(v / step);
      const bool major = line % 5 == 0, labelled = line % labelEvery == 0;
      const Rgb c = major ? Rgb{255, 255, 255} : Rgb{150, 150, 150};
      const std::string label = std::to_string(static_cast<long>(std::lround(v)));
      if (vertical) {
        const int sx = kMarginLeft + px * kScale;
        for (int sy = kMarginTop; sy < kMarginTop + kH * kScale; sy += major ? 1 : 3) canvas.set(sx, sy, c);
        if (labelled) canvas.text(sx - static_cast<int>(label.size()) * 4, 6, label, kWhite);
      } else {
        const int sy = kMarginTop + py * kScale;
        for (int sx = kMarginLeft; sx < kMarginLeft + kW * kScale; sx += major ? 1 : 3) canvas.set(sx, sy, c);
        if (labelled) canvas.text(kMarginLeft - 4 - static_cast<int>(label.size()) * 8, sy - 4, label, kWhite);
      }
    }
  };
  gridLines(true);
  gridLines(false);
  std::vector<std::string> names;
  for (int r = 0; r < regionCount; ++r) names.push_back(regionName(source, index, r));
  drawRegionNames(canvas, kMarginLeft, kMarginTop, screen, asked, names);
  int y = 8;
  for (const auto& [text, colour] : legend.lines) {
    canvas.text(kMarginLeft + kW * kScale + 12, y, utf8ToCp437(text).value_or(text), colour);
    y += kRow;
  }
  return canvas;
}

}  // namespace

std::vector<bool> askedRegions(const ScreenSource& screen) {
  std::vector<bool> asked(256, false);
  for (int c = 0; c < format::kClues; ++c) {
    bool on = false;
    for (const auto& level : screen.clueText[c])
      for (const auto& line : level) on = on || !line.empty();
    if (!on) continue;
    for (int r : acceptedRegions(screen.clueMask[c])) asked[r] = true;
  }
  return asked;
}

void drawRegionPicture(Canvas& canvas, int left, int top, const ScreenSource& screen, const std::vector<bool>& asked) {
  const std::array<Rgb, 256> colours = pictureColours(screen);
  // The picture, tinted region by region; unheld pixels dimmed; regions no
  // clue asks hatched.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb base = colours[screen.picture[y * kW + x]];
      const int cell = cellAt(screen, x, y);
      for (int dy = 0; dy < kScale; ++dy)
        for (int dx = 0; dx < kScale; ++dx) {
          Rgb c = base;
          if (cell == 0) {
            for (auto& v : c) v = static_cast<uint8_t>(v / 3);
          } else {
            const Rgb t = preview::clueColour(cell - 1);
            const bool hatch = !asked[cell - 1] && ((x * kScale + dx + y * kScale + dy) / 3) % 3 == 0;
            for (int k = 0; k < 3; ++k) c[k] = hatch ? kGrey[k] : preview::tinted(c[k], t[k]);
          }
          canvas.set(left + x * kScale + dx, top + y * kScale + dy, c);
        }
    }
  // Outlines where a cell's neighbour belongs to another region.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int cell = cellAt(screen, x, y);
      if (cell == 0) continue;
      const Rgb t = preview::clueColour(cell - 1);
      const int ox = left + x * kScale, oy = top + y * kScale;
      if (x == 0 || cellAt(screen, x - 1, y) != cell) canvas.fill(ox, oy, 1, kScale, t);
      if (x == kW - 1 || cellAt(screen, x + 1, y) != cell) canvas.fill(ox + kScale - 1, oy, 1, kScale, t);
      if (y == 0 || cellAt(screen, x, y - 1) != cell) canvas.fill(ox, oy, kScale, 1, t);
      if (y == kH - 1 || cellAt(screen, x, y + 1) != cell) canvas.fill(ox, oy + kScale - 1, kScale, 1, t);
    }
}

void drawRegionNames(Canvas& canvas, int left, int top, const ScreenSource& screen, const std::vector<bool>& asked,
                     const std::vector<std::string>& names) {
  // Names at each region's centre (the cell nearest its centroid).
  for (int r = 0; r < static_cast<int>(names.size()); ++r) {
    std::array<int16_t, 3> xs{}, ys{};
    if (!pointsInsideRegion(screen.regionMap, r, xs, ys)) continue;
    std::string label = std::to_string(r) + " " + utf8ToCp437(names[r]).value_or("?");
    if (!asked[r]) label += " (no clue)";
    const int lx = left + xs[0] * kScale + kScale / 2 - static_cast<int>(label.size()) * 4;
    const int ly = top + ys[0] * kScale + kScale / 2 - 4;
    canvas.fill(lx - 2, ly - 2, static_cast<int>(label.size()) * 8 + 4, 12, kBlack);
    canvas.text(lx, ly, label, asked[r] ? preview::clueColour(r) : kGrey);
  }
}

int runRegionsCommand(const RegionsOptions& o, std::ostream& out, std::ostream& err) {
  ClueSource source;
  ManifestOptions reading = o.manifest;
  reading.draft = true;  // before any clue exists, and from a photograph alone
  if (!loadClueSource(o.file, source, err, reading)) return 1;
  std::vector<size_t> screens;
  for (size_t i = 0; i < source.game.screens.size(); ++i)
    if (source.game.screens[i].hasClues && (!o.screen || screenNumberOf(source.game, i) == *o.screen))
      screens.push_back(i);
  if (screens.empty()) {
    report(err, Severity::kError, o.file,
           o.screen ? "there is no play screen " + std::to_string(*o.screen) : std::string("has no play screen"));
    return 1;
  }
  std::error_code ec;
  const bool toFolder = fs::is_directory(pathFromUtf8(o.output), ec);
  std::vector<Canvas> drawn;
  for (size_t i : screens) drawn.push_back(drawScreen(source, i, out));
  auto write = [&](const Canvas& c, const fs::path& path) {
    if (writeRgbPng(utf8Of(path), c.rgb, c.w, c.h)) return true;
    report(err, Severity::kError, utf8Of(path), "cannot write the file");
    return false;
  };
  if (toFolder) {
    for (size_t k = 0; k < screens.size(); ++k) {
      char name[40];
      std::snprintf(name, sizeof name, "regions-screen-%02d.png", screenNumberOf(source.game, screens[k]));
      if (!write(drawn[k], pathFromUtf8(o.output) / pathFromUtf8(name))) return 1;
    }
    return 0;
  }
  // One picture, the screens one under the other.
  int width = 0, height = 0;
  for (const Canvas& c : drawn) width = std::max(width, c.w), height += c.h;
  Canvas all(width, height);
  int top = 0;
  for (const Canvas& c : drawn) {
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) all.set(x, top + y, c.get(x, y));
    top += c.h;
  }
  return write(all, pathFromUtf8(o.output)) ? 0 : 1;
}
