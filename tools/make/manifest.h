// Reading the two JSON manifests into the writers' plain records. Every
// problem is a MakeError whose text names the manifest (or picture) and the
// field, e.g. "beach.json: screens[0].clues[3].regions[1]: no region named
// \"crb\"".
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/data/writer.h"
#include "png_io.h"
#include "shapes.h"

struct MakeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Texts longer than this are refused outright (the screen is 40 columns);
// lines shown in the text box under the picture (clues, level texts) may
// not be longer than the box (25 columns).
inline constexpr int kMaxLineLength = 40;
inline constexpr int kTextBoxColumns = 25;
// Information lines start at x 24; the page panel is filled up to x 303.
inline constexpr int kInfoColumns = 35;

struct ManifestOptions {
  bool fitAll = false;  // `--fit`: every screen's picture fitted, as the key "fit": true asks
  // A game in the making (`regions`): a play screen may have no regions or
  // clues yet, and its levels need not ask two clues each.
  bool draft = false;
};

// What a manifest says that a game file does not keep, per entry of
// GameSource::screens: how its cells sample the author's picture, and the
// names of its regions and picture.
struct ManifestLayout {
  std::vector<PictureFrame> frames;
  std::vector<std::vector<std::string>> regionNames;
  std::vector<std::string> pictureNames;
};

// What the picture names in a manifest stand for. The tool reads files
// beside the manifest; a page in a browser hands in pixels it already has.
// With `required`, a picture of another size is refused ("is 640x480, it
// must be 200x150", leaving that size in the picture). False with `error`
// set when there is no such picture.
using PictureLoader = std::function<bool(const std::string& name, std::optional<PngSize> required,
                                         AnyPicture& picture, std::string& error)>;

GameSource readGameManifest(const std::string& path, std::vector<std::string>& warnings,
                            const ManifestOptions& options = {}, ManifestLayout* layout = nullptr);
// The same from a parsed manifest: no file is touched but through `pictures`.
// `name` stands for the manifest in messages.
GameSource readGameManifest(const nlohmann::json& root, const std::string& name, const PictureLoader& pictures,
                            std::vector<std::string>& warnings, const ManifestOptions& options = {},
                            ManifestLayout* layout = nullptr);
OverlaySource readOverlayManifest(const std::string& path, std::vector<std::string>& warnings);
OverlaySource readOverlayManifest(const nlohmann::json& root, const std::string& name, const PictureLoader& pictures,
                                  std::vector<std::string>& warnings);

// The loader `readGameManifest(path, ...)` uses: PNG and JPEG files, named
// relative to the manifest's folder.
PictureLoader filePictures(const std::string& manifestPath);

// Three reference points inside a region (cells holding region + 1): the
// cell nearest the region's centroid and two towards its far ends. False
// when the region has no cell.
bool pointsInsideRegion(const std::array<uint8_t, 200 * 150>& map, int region,
                        std::array<int16_t, 3>& xs, std::array<int16_t, 3>& ys);
