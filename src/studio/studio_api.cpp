// The studio page's calls into the authoring tool's own code: fitting a
// photograph, drawing the regions as `snaphit-make regions` does, building
// the game file from a manifest as `snaphit-make game` does, checking it as
// `check` and `playtest` do, and opening a game file for editing.
//
// - Pictures never pass through a file: the page decodes them and hands in
//   their pixels under the names the manifest gives them.
// - Every call leaves its answer in one result: bytes (studio_out) and a
//   JSON text (studio_text), valid until the next call.
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bytes/utf8_path.h"
#include "canvas.h"
#include "colour_fit.h"
#include "commands.h"
#include "game/data/format.h"
#include "file_reader.h"
#include "fit.h"
#include "game_colours.h"
#include "manifest.h"
#include "playtest.h"
#include "regions.h"
#include "review_commands.h"
#include "score_texts.h"
#include "shapes.h"
#include "text_codec.h"

using json = nlohmann::json;

namespace {

constexpr int kW = format::kPictureWidth, kH = format::kPictureHeight;

std::vector<uint8_t> gOut;
std::string gText;
std::map<std::string, PngImage> gPictures;

void answer(const json& j) { gText = j.dump(); }

PngImage rgbaImage(const uint8_t* rgba, int w, int h) {
  PngImage image;
  image.width = w;
  image.height = h;
  image.rgba.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
  return image;
}

// The pictures handed in, as the manifest reader asks for them.
bool handedIn(const std::string& name, std::optional<PngSize> required, AnyPicture& picture, std::string& error) {
  auto it = gPictures.find(name);
  if (it == gPictures.end()) {
    error = "no such picture in the studio";
    return false;
  }
  picture.image = it->second;
  picture.fullWidth = picture.image.width;
  picture.fullHeight = picture.image.height;
  if (required && (picture.image.width != required->width || picture.image.height != required->height)) {
    error = "is " + std::to_string(picture.image.width) + "x" + std::to_string(picture.image.height) +
            ", it must be " + std::to_string(required->width) + "x" + std::to_string(required->height);
    return false;
  }
  return true;
}

// The entries a picture's colours go into: the game screen's own entries
// (below 16, and the clue text's) stay the game's.
std::vector<int> pictureEntries() {
  std::vector<int> entries;
  for (int e = kFirstPictureEntry; e < 256; ++e)
    if (e != kTextColourEntry) entries.push_back(e);
  return entries;
}

// A region's shapes as the manifest gives them, in screen cells (the studio's
// pictures are already 200x150).
std::vector<Shape> shapesOf(const json& region) {
  std::vector<Shape> shapes;
  for (const json& s : region.value("shapes", json::array())) {
    Shape shape;
    if (s.contains("rect") || s.contains("ellipse")) {
      const bool rect = s.contains("rect");
      shape.kind = rect ? Shape::Kind::kRect : Shape::Kind::kEllipse;
      const json& n = s[rect ? "rect" : "ellipse"];
      if (!n.is_array() || n.size() != 4) continue;
      for (size_t i = 0; i < 4; ++i) shape.numbers[i] = n[i].get<double>();
    } else if (s.contains("polygon")) {
      shape.kind = Shape::Kind::kPolygon;
      for (const json& c : s["polygon"]) shape.corners.emplace_back(c[0].get<double>(), c[1].get<double>());
      if (shape.corners.size() < 3) continue;
    } else if (s.contains("mask")) {
      auto it = gPictures.find(s["mask"].get<std::string>());
      if (it == gPictures.end()) continue;
      shape.kind = Shape::Kind::kMask;
      shape.mask.width = it->second.width;
      shape.mask.height = it->second.height;
      shape.mask.opaque.resize(static_cast<size_t>(shape.mask.width) * shape.mask.height);
      for (size_t i = 0; i < shape.mask.opaque.size(); ++i) shape.mask.opaque[i] = it->second.rgba[i * 4 + 3] >= 128;
    } else {
      continue;
    }
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

// A 200x150 RGBA picture as a screen's indices and palette, as the manifest
// reader would fit it.
void placeFitted(const PngImage& image, ScreenSource& screen) {
  const FittedPicture fitted = fitColours(toColour6(image.rgba), pictureEntries());
  std::copy(fitted.indices.begin(), fitted.indices.end(), screen.picture.begin());
  for (int e = kFirstPictureEntry; e < 256; ++e) screen.palette[e - kFirstPictureEntry] = fitted.palette[e];
}

std::string utf8Of(const std::string& bytes) { return cp437ToUtf8(bytes); }

std::string trimmed(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const uint8_t* studio_out() { return gOut.data(); }
EMSCRIPTEN_KEEPALIVE int studio_out_size() { return static_cast<int>(gOut.size()); }
EMSCRIPTEN_KEEPALIVE const char* studio_text() { return gText.c_str(); }

EMSCRIPTEN_KEEPALIVE void studio_forget_pictures() { gPictures.clear(); }

EMSCRIPTEN_KEEPALIVE void studio_add_picture(const char* name, const uint8_t* rgba, int w, int h) {
  gPictures[name] = rgbaImage(rgba, w, h);
}

// The photograph's crop (x0, y0 and the photograph's pixels to a cell) at
// 200x150 in the game's colours, as `--fit` makes it: RGBA in studio_out.
EMSCRIPTEN_KEEPALIVE int studio_fit(const uint8_t* rgba, int w, int h, double x0, double y0, double scale) {
  PictureFrame frame;
  frame.x0 = x0, frame.y0 = y0, frame.scale = scale, frame.width = w, frame.height = h;
  const std::vector<uint8_t> source(rgba, rgba + static_cast<size_t>(w) * h * 4);
  const std::vector<uint8_t> screen = resampleToScreen(source, w, h, frame);
  const FittedPicture fitted = fitColours(toColour6(screen), pictureEntries());
  gOut.assign(static_cast<size_t>(kW) * kH * 4, 255);
  for (size_t i = 0; i < fitted.indices.size(); ++i) {
    const Colour6 c = unpackColour(fitted.palette[fitted.indices[i]]);
    gOut[i * 4] = to8Bit(c.r), gOut[i * 4 + 1] = to8Bit(c.g), gOut[i * 4 + 2] = to8Bit(c.b);
  }
  return 0;
}

// The crop `--fit` takes by default (the largest 4:3 part round the centre):
// {"x0", "y0", "scale"}.
EMSCRIPTEN_KEEPALIVE int studio_default_crop(int w, int h) {
  const PictureFrame f = fitFrame(w, h, std::nullopt);
  answer({{"x0", f.x0}, {"y0", f.y0}, {"scale", f.scale}});
  return 0;
}

// One screen as `regions` draws it: `screenJson` is {"picture": name,
// "regions": [{"name", "shapes": [...]}], "asked": [bool per region]}.
// studio_out: the 800x600 RGBA view, then the 200x150 map cells (region + 1,
// 0 for none); studio_text: {"pixels": cells per region, "centres": the
// cell its name is drawn at, or null, "unheld": cells of no region}.
EMSCRIPTEN_KEEPALIVE int studio_view(const char* screenJson) {
  json j;
  try {
    j = json::parse(screenJson);
  } catch (const json::exception& e) {
    answer({{"error", e.what()}});
    return 1;
  }
  ScreenSource screen;
  const std::string picture = j.value("picture", "");
  auto it = gPictures.find(picture);
  if (it == gPictures.end() || it->second.width != kW || it->second.height != kH) {
    answer({{"error", "no picture"}});
    return 1;
  }
  placeFitted(it->second, screen);
  const json regions = j.value("regions", json::array());
  std::vector<std::string> names;
  PictureFrame identity;
  for (size_t r = 0; r < regions.size() && r < 255; ++r) {
    names.push_back(regions[r].value("name", ""));
    for (const Shape& s : shapesOf(regions[r])) paintShape(screen.regionMap, s, static_cast<uint8_t>(r + 1), identity);
  }
  // A clue for each asked region, so `regions` hatches the others.
  const json asked = j.value("asked", json::array());
  int clue = 0;
  for (size_t r = 0; r < asked.size() && r < static_cast<size_t>(format::kRegionsInMask) && clue < format::kClues; ++r) {
    if (!asked[r].get<bool>()) continue;
    screen.clueText[clue][0][0] = "x";
    screen.clueMask[clue][r / 8] |= static_cast<uint8_t>(0x80 >> (r % 8));
    ++clue;
  }
  const std::vector<bool> askedFlags = askedRegions(screen);
  constexpr int kScale = regions_view::kScale;
  Canvas canvas(kW * kScale, kH * kScale);
  drawRegionPicture(canvas, 0, 0, screen, askedFlags);
  drawRegionNames(canvas, 0, 0, screen, askedFlags, names);
  gOut.resize(static_cast<size_t>(canvas.w) * canvas.h * 4);
  for (size_t i = 0, n = static_cast<size_t>(canvas.w) * canvas.h; i < n; ++i) {
    gOut[i * 4] = canvas.rgb[i * 3], gOut[i * 4 + 1] = canvas.rgb[i * 3 + 1], gOut[i * 4 + 2] = canvas.rgb[i * 3 + 2];
    gOut[i * 4 + 3] = 255;
  }
  gOut.insert(gOut.end(), screen.regionMap.begin(), screen.regionMap.end());
  json counts = json::array(), centres = json::array();
  std::vector<int> cells(256, 0);
  for (uint8_t c : screen.regionMap) ++cells[c];
  for (size_t r = 0; r < names.size(); ++r) {
    counts.push_back(cells[r + 1]);
    std::array<int16_t, 3> xs{}, ys{};
    if (pointsInsideRegion(screen.regionMap, static_cast<int>(r), xs, ys))
      centres.push_back({xs[0], ys[0]});
    else
      centres.push_back(nullptr);
  }
  answer({{"pixels", counts}, {"centres", centres}, {"unheld", cells[0]}});
  return 0;
}

// The colour `regions` gives region `r`, as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE int studio_region_colour(int r) {
  const auto c = preview::clueColour(r);
  return (c[0] << 16) | (c[1] << 8) | c[2];
}

// A line of text as the manifest reader judges it: "" when it is good, else
// why not. `limit`: its field's width; `box`: shown in the text box under
// the picture, which is narrower.
EMSCRIPTEN_KEEPALIVE const char* studio_judge_text(const char* utf8, int limit, int box) {
  std::string bad;
  const auto bytes = utf8ToCp437(utf8, &bad);
  if (!bytes) {
    gText = bad;
  } else if (box && bytes->size() > static_cast<size_t>(kTextBoxColumns)) {
    gText = "is " + std::to_string(bytes->size()) + " characters long, wider than the text box (" +
            std::to_string(kTextBoxColumns) + "): the game would draw it over the frame beside the box";
  } else if (bytes->size() > static_cast<size_t>(limit)) {
    gText = "is " + std::to_string(bytes->size()) + " characters long, at most " + std::to_string(limit) +
            " are allowed";
  } else {
    gText.clear();
  }
  return gText.c_str();
}

// `snaphit-make game` on a manifest whose pictures were handed in: 0 with
// the game file in studio_out, 1 when refused; studio_text holds
// {"errors": [...], "warnings": [...]} either way.
EMSCRIPTEN_KEEPALIVE int studio_build(const char* manifestText, const char* name) {
  gOut.clear();
  json root;
  try {
    root = json::parse(manifestText);
  } catch (const json::exception& e) {
    answer({{"errors", {std::string(name) + ": not valid JSON: " + e.what()}}, {"warnings", json::array()}});
    return 1;
  }
  const PictureLoader pictures = handedIn;
  GameBuild made = buildGame(
      [&](std::vector<std::string>& warnings) { return readGameManifest(root, name, pictures, warnings); }, name);
  gOut = std::move(made.bytes);
  answer({{"errors", made.errors}, {"warnings", made.warnings}});
  return made.errors.empty() ? 0 : 1;
}

// `check` and `playtest` on a game file's bytes, with the overlay's bytes
// for the side panel: {"errors", "warnings", "playtest": the report's lines,
// "passed"}.
EMSCRIPTEN_KEEPALIVE int studio_check(const uint8_t* game, int gameLength, const uint8_t* overlay, int overlayLength) {
  const std::vector<uint8_t> bytes(game, game + gameLength);
  const LintFindings found = lintGameFile(bytes);
  json result{{"errors", found.errors}, {"warnings", found.warnings}};
  namespace fs = std::filesystem;
  const fs::path dir = "/studio-check";
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string file = utf8Of(dir / "studio.snp"), ovl = utf8Of(dir / format::kOverlayName);
  int status = 1;
  std::ostringstream out, err;
  if (writeWholeFile(file, bytes) &&
      writeWholeFile(ovl, std::span<const uint8_t>(overlay, static_cast<size_t>(std::max(overlayLength, 0))))) {
    PlaytestOptions options;
    options.file = file;
    options.overlay = overlayLength > 0 ? ovl : "";
    status = runPlaytestCommand(options, out, err);
  }
  json lines = json::array();
  std::istringstream text(out.str() + err.str());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  result["playtest"] = lines;
  result["passed"] = status == 0 && found.errors.empty();
  answer(result);
  return status;
}

// `check`'s findings on a game file, without the play-test (quick enough
// for every change).
EMSCRIPTEN_KEEPALIVE int studio_lint(const uint8_t* game, int gameLength) {
  const std::vector<uint8_t> bytes(game, game + std::max(gameLength, 0));
  const LintFindings found = lintGameFile(bytes);
  answer({{"errors", found.errors}, {"warnings", found.warnings}});
  return found.errors.empty() ? 0 : 1;
}

// A game file opened for editing, as `extract` reads it: studio_text holds
// the game (code, title, info, and per play screen its levels' texts, its
// regions with their cells and its clues), studio_out each play screen's
// picture (200x150 RGBA) and then its region map (200x150 cells), in turn.
EMSCRIPTEN_KEEPALIVE int studio_open(const uint8_t* bytes, int length) {
  gOut.clear();
  const std::vector<uint8_t> file(bytes, bytes + std::max(length, 0));
  ParsedGame parsed;
  ReadProblems problems;
  std::string why;
  if (!acceptedAsGameFile(file, why)) {
    answer({{"error", why}});
    return 1;
  }
  if (!parseGameFile(file, parsed, problems)) {
    answer({{"error", problems.errors.empty() ? "cannot be read" : problems.errors.front()}});
    return 1;
  }
  const GameSource& g = parsed.source;
  json game{{"code", trimmed(utf8Of(g.headers[0].gameCode))},
            {"title", trimmed(utf8Of(g.headers[0].title))},
            {"fourLevels", g.fourLevels}};
  json info = json::array();
  for (const auto& line : g.infoLines) info.push_back(utf8Of(line));
  game["info"] = info;
  json scores = json::array();
  for (int k = 0; k < (g.fourLevels ? 1 : format::kOneLevelGames); ++k) scores.push_back(scoreTableTexts(g.scoreTables[k]));
  game["scores"] = scores;
  json screens = json::array();
  for (const ScreenSource& s : g.screens) {
    if (!s.hasClues) continue;
    json screen;
    json levels = json::array();
    for (const auto& level : s.levelText) {
      json lines = json::array();
      for (const auto& line : level) lines.push_back(utf8Of(line));
      levels.push_back(lines);
    }
    screen["levels"] = levels;
    json clues = json::array();
    for (int c = 0; c < format::kClues; ++c) {
      bool used = false;
      json text = json::array();
      for (const auto& level : s.clueText[c]) {
        json lines = json::array();
        for (const auto& line : level) lines.push_back(utf8Of(line)), used = used || !line.empty();
        text.push_back(lines);
      }
      if (!used) continue;
      json regions = json::array();
      for (int r = 0; r < format::kRegionsInMask; ++r)
        if (s.clueMask[c][r / 8] & (0x80 >> (r % 8))) regions.push_back(r);
      clues.push_back({{"regions", regions}, {"text", text}});
    }
    screen["clues"] = clues;
    screens.push_back(screen);
    std::array<Colour6, 256> colours{};
    for (int e = kFirstPictureEntry; e < 256; ++e)
      if (s.palette[e - kFirstPictureEntry] != -1) colours[e] = unpackColour(s.palette[e - kFirstPictureEntry]);
    for (const FixedColour& f : kGameScreenColours) colours[f.entry] = f.colour;
    for (uint8_t index : s.picture) {
      const Colour6 c = colours[index];
      gOut.insert(gOut.end(), {to8Bit(c.r), to8Bit(c.g), to8Bit(c.b), 255});
    }
    gOut.insert(gOut.end(), s.regionMap.begin(), s.regionMap.end());
  }
  game["screens"] = screens;
  answer(game);
  return 0;
}

}  // extern "C"
