// Reading the two JSON manifests into the writers' plain records. Every
// problem is a MakeError whose text names the manifest (or picture) and the
// field, e.g. "beach.json: screens[0].clues[3].regions[1]: no region named
// \"crb\"".
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "data/writer.h"

struct MakeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Texts longer than this are refused outright (the screen is 40 columns);
// longer than the box (25 columns) is only a warning of `check`.
inline constexpr int kMaxLineLength = 40;
inline constexpr int kTextBoxColumns = 25;
// Information lines start at x 24; the page panel is filled up to x 303.
inline constexpr int kInfoColumns = 35;

GameSource readGameManifest(const std::string& path, std::vector<std::string>& warnings);
OverlaySource readOverlayManifest(const std::string& path, std::vector<std::string>& warnings);

// Three reference points inside a region (cells holding region + 1): the
// cell nearest the region's centroid and two towards its far ends. False
// when the region has no cell.
bool pointsInsideRegion(const std::array<uint8_t, 200 * 150>& map, int region,
                        std::array<int16_t, 3>& xs, std::array<int16_t, 3>& ys);
