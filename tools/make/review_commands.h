// The authoring tool's two ways of looking at a game as a player meets it:
// `clues` (a listing) and `preview` (pictures drawn by the game's own code).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "manifest.h"

int runCluesCommand(const std::string& file, std::ostream& out, const ManifestOptions& options = {});

struct PreviewOptions {
  std::string file{};   // game file, overlay, or a game or overlay manifest (.json)
  std::string output{}; // a PNG, or an existing folder for one PNG a screen and level
  std::optional<int> screen{};  // default: the first play screen
  std::optional<int> level{};   // default: 0 (with a folder or --all: every level)
  bool all = false;           // one contact sheet of every screen
  std::string overlay{};      // default: snaphit.ovl beside the file, if there is one
  ManifestOptions manifest{};  // how a manifest given as FILE is read
};

int runPreviewCommand(const PreviewOptions& options, std::ostream& out);

// The overlay's bytes for a game FILE: `given` (an overlay or its manifest),
// or, when that is "", the snaphit.ovl beside `file` (none there: empty, not
// an error). False once it has said what is wrong.
bool readOverlayFor(const std::string& given, const std::string& file, std::vector<uint8_t>& bytes,
                    std::ostream& out);

// Sizes of what `preview` draws, for its readers and tests.
namespace preview {
inline constexpr int kScale = 2;                  // screen pixels drawn 2x2
inline constexpr int kListingWidth = 360;         // text column beside the screen
inline constexpr int kGap = 8;
inline constexpr int kShownWidth = 320 * kScale;
inline constexpr int kShownHeight = 200 * kScale;
inline constexpr int kSheetLabel = 12;            // rows above each cell of a contact sheet
inline constexpr int kSheetMargin = 4;            // round and between the sheet's cells
// The colour of the n-th clue asked on a level (its tint, outline and text).
std::array<uint8_t, 3> clueColour(int n);
// Tinted pixel: 3 parts the screen's colour, 2 parts the clue's.
inline uint8_t tinted(uint8_t shown, uint8_t tint) { return static_cast<uint8_t>((shown * 3 + tint * 2) / 5); }
}  // namespace preview
