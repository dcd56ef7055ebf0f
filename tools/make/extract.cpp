// `extract`: a data file back into PNG pictures and a manifest that `game`
// (or `overlay`) turns into the same bytes.
//
// - Pictures are indexed PNGs carrying the file's palette, and the manifest
//   repeats the palette exactly (-1 included), so indices survive.
// - Region maps are indexed PNGs whose index is the map cell; region k gets
//   an invented name "region-k" and a distinct colour.
// - After writing, the manifest is built again in memory and compared with
//   the file; a file that holds what no manifest can say is reported.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "bytes/utf8_path.h"
#include "colour_fit.h"
#include "commands.h"
#include "game/data/format.h"
#include "file_reader.h"
#include "game_colours.h"
#include "manifest.h"
#include "output_file.h"
#include "png_io.h"
#include "score_texts.h"
#include "text_codec.h"
#include "report.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

using Plte = std::array<std::array<uint8_t, 3>, 256>;

std::array<uint8_t, 3> to8(Colour6 c) { return {to8Bit(c.r), to8Bit(c.g), to8Bit(c.b)}; }

Plte pictureColours(const std::array<int32_t, 240>& palette, const FixedColour* fixed,
                    size_t fixedCount) {
  Plte plte{};
  for (int e = kFirstPictureEntry; e < 256; ++e) {
    int32_t v = palette[e - kFirstPictureEntry];
    if (v != -1) plte[e] = to8(unpackColour(v));
  }
  for (size_t i = 0; i < fixedCount; ++i) plte[fixed[i].entry] = to8(fixed[i].colour);
  return plte;
}

// Distinct, non-black colours for region numbers 0..254, spread round the
// colour wheel so neighbouring regions are easy to tell apart.
std::array<uint32_t, 255> regionColours() {
  std::array<uint32_t, 255> colours{};
  std::set<uint32_t> used{0};
  for (int k = 0; k < 255; ++k) {
    double hue = std::fmod(k * 137.508, 360.0) / 60.0;
    double value = k % 3 == 0 ? 1.0 : k % 3 == 1 ? 0.8 : 0.6;
    double chroma = value * 0.85, x = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
      case 0: r = chroma, g = x; break;
      case 1: r = x, g = chroma; break;
      case 2: g = chroma, b = x; break;
      case 3: g = x, b = chroma; break;
      case 4: r = x, b = chroma; break;
      default: r = chroma, b = x; break;
    }
    double m = value - chroma;
    auto level = [m](double c) { return static_cast<uint32_t>(std::lround((c + m) * 255)); };
    uint32_t rgb = (level(r) << 16) | (level(g) << 8) | level(b);
    while (used.count(rgb)) rgb = (rgb + 1) & 0xFFFFFF;
    used.insert(rgb);
    colours[k] = rgb;
  }
  return colours;
}

std::string hexColour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb);
  return text;
}

std::string trimRight(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

template <typename Lines>
ojson linesUpToLast(const Lines& lines, size_t first, size_t count) {
  size_t used = 0;
  for (size_t i = 0; i < count; ++i)
    if (!lines[first + i].empty()) used = i + 1;
  ojson list = ojson::array();
  for (size_t i = 0; i < used; ++i) list.push_back(cp437ToUtf8(lines[first + i]));
  return list;
}

ojson paletteJson(const std::array<int32_t, 240>& palette) {
  ojson list = ojson::array();
  for (int32_t v : palette) list.push_back(v);
  return list;
}

ojson tableJson(const ScoreTable& table) { return ojson(scoreTableTexts(table)); }

ojson levelsJson(const std::array<std::array<std::string, 8>, 4>& text) {
  ojson levels = ojson::array();
  size_t used = 0;
  for (size_t k = 0; k < 4; ++k)
    for (const auto& line : text[k])
      if (!line.empty()) used = k + 1;
  for (size_t k = 0; k < used; ++k) {
    ojson level = ojson::object();
    ojson intro = linesUpToLast(text[k], 0, format::kIntroLines);
    ojson closing = linesUpToLast(text[k], format::kIntroLines, format::kIntroLines);
    if (!intro.empty()) level["intro"] = intro;
    if (!closing.empty()) level["closing"] = closing;
    levels.push_back(level);
  }
  return levels;
}

struct Writer {
  fs::path dir;
  std::string error;

  bool png(const std::string& name, int w, int h, const uint8_t* pixels, const Plte& plte) {
    std::vector<uint8_t> indices(pixels, pixels + static_cast<size_t>(w) * h);
    std::string why;
    const std::string file = utf8Of(dir / pathFromUtf8(name));
    if (!writeIndexedPng(file, w, h, indices, plte, PngPacking::kSmallest, &why)) {
      error = file + ": " + why;
      return false;
    }
    return true;
  }
};

bool clueUsed(const ScreenSource& s, int c) {
  for (const auto& level : s.clueText[c])
    for (const auto& line : level)
      if (!line.empty()) return true;
  for (uint8_t b : s.clueMask[c])
    if (b) return true;
  for (int p = 0; p < 3; ++p)
    if (s.pointX[c][p] || s.pointY[c][p]) return true;
  return false;
}

bool screenJson(const ScreenSource& screen, const std::string& stem, bool intro, Writer& out,
                ojson& j) {
  const std::string picture = stem + ".png";
  if (!out.png(picture, format::kPictureWidth, format::kPictureHeight, screen.picture.data(),
               pictureColours(screen.palette, kGameScreenColours.data(), kGameScreenColours.size())))
    return false;
  j["picture"] = picture;
  j["palette"] = paletteJson(screen.palette);
  ojson levels = levelsJson(screen.levelText);
  if (!levels.empty()) j["levels"] = levels;
  if (intro || !screen.hasClues) return true;

  static const std::array<uint32_t, 255> colours = regionColours();
  int regionCount = 0;
  for (uint8_t cell : screen.regionMap) regionCount = std::max<int>(regionCount, cell);
  Plte mapColours{};
  for (int k = 0; k < regionCount; ++k)
    mapColours[k + 1] = {static_cast<uint8_t>(colours[k] >> 16), static_cast<uint8_t>(colours[k] >> 8),
                         static_cast<uint8_t>(colours[k])};
  const std::string map = stem + "-regions.png";
  if (!out.png(map, format::kPictureWidth, format::kPictureHeight, screen.regionMap.data(), mapColours))
    return false;
  j["regionMap"] = map;
  ojson regions = ojson::array();
  for (int k = 0; k < regionCount; ++k)
    regions.push_back({{"name", "region-" + std::to_string(k)}, {"colour", hexColour(colours[k])}});
  j["regions"] = regions;

  int lastClue = -1;
  for (int c = 0; c < format::kClues; ++c)
    if (clueUsed(screen, c)) lastClue = c;
  ojson clues = ojson::array();
  for (int c = 0; c <= lastClue; ++c) {
    ojson clue = ojson::object();
    const auto& mask = screen.clueMask[c];
    bool expressible = true;
    ojson names = ojson::array();
    for (int n = 0; n < format::kRegionsInMask; ++n) {
      if (!(mask[n / 8] & (0x80 >> (n % 8)))) continue;
      if (n >= regionCount) expressible = false;
      names.push_back("region-" + std::to_string(n));
    }
    if (expressible) {
      clue["regions"] = names;
    } else {
      char hex[19];
      for (int b = 0; b < 9; ++b) std::snprintf(hex + 2 * b, 3, "%02x", mask[b]);
      clue["masks"] = std::string(hex, 18);
    }
    size_t usedLevels = 0;
    for (size_t k = 0; k < 4; ++k)
      for (const auto& line : screen.clueText[c][k])
        if (!line.empty()) usedLevels = k + 1;
    ojson text = ojson::array();
    for (size_t k = 0; k < usedLevels; ++k)
      text.push_back(linesUpToLast(screen.clueText[c][k], 0, format::kClueLines));
    clue["text"] = text;
    ojson points = ojson::array();
    for (int p = 0; p < 3; ++p) points.push_back({screen.pointX[c][p], screen.pointY[c][p]});
    clue["points"] = points;
    clues.push_back(clue);
  }
  j["clues"] = clues;
  return true;
}

// One line for whatever fits in kLineWidth columns, palettes in rows of
// kNumbersPerRow: readable by an author, and still plain JSON.
constexpr size_t kLineWidth = 100;
constexpr size_t kNumbersPerRow = 12;

std::string inlineJson(const ojson& j) {
  if (j.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + inlineJson(j[i]);
    return s + "]";
  }
  if (j.is_object()) {
    std::string s = "{";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it, first = false)
      s += (first ? "" : ", ") + ojson(it.key()).dump() + ": " + inlineJson(it.value());
    return s + "}";
  }
  return j.dump();
}

void prettyJson(const ojson& j, size_t indent, std::string& out) {
  std::string flat = inlineJson(j);
  if (indent + flat.size() <= kLineWidth || !(j.is_array() || j.is_object()) || j.empty()) {
    out += flat;
    return;
  }
  const std::string pad(indent + 2, ' ');
  if (j.is_object()) {
    out += "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it, first = false) {
      out += (first ? "" : ",\n") + pad + ojson(it.key()).dump() + ": ";
      prettyJson(it.value(), indent + 2, out);
    }
    out += "\n" + std::string(indent, ' ') + "}";
    return;
  }
  const bool numbers = std::all_of(j.begin(), j.end(), [](const ojson& e) { return e.is_number(); });
  out += "[\n";
  for (size_t i = 0; i < j.size(); ++i) {
    if (numbers) {
      out += (i % kNumbersPerRow == 0 ? (i ? ",\n" : "") + pad : ", ") + j[i].dump();
      continue;
    }
    out += (i ? ",\n" : "") + pad;
    prettyJson(j[i], indent + 2, out);
  }
  out += "\n" + std::string(indent, ' ') + "]";
}

bool writeManifest(const fs::path& path, const ojson& j, std::string& error) {
  std::string text;
  prettyJson(j, 0, text);
  text += "\n";
  std::string why;
  if (!replaceFile(utf8Of(path), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), why)) {
    error = utf8Of(path) + ": cannot write the manifest: " + why;
    return false;
  }
  return true;
}

size_t firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return i;
  return n;
}

// The game file's manifest, its pictures and maps written beside it as
// they are named; false with writer.error set when a PNG cannot be written.
bool gameManifest(const GameSource& src, Writer& writer, ojson& root) {
  root["format"] = "snaphit-game";
  root["fourLevels"] = src.fourLevels;
  const int games = src.fourLevels ? 1 : format::kOneLevelGames;
  ojson list = ojson::array();
  for (int k = 0; k < games; ++k)
    list.push_back({{"code", cp437ToUtf8(trimRight(src.headers[k].gameCode))},
                    {"title", cp437ToUtf8(trimRight(src.headers[k].title))}});
  root["games"] = list;
  root["info"] = linesUpToLast(src.infoLines, 0, format::kInfoPageLines);
  bool anyScores = false;
  ojson scores = ojson::array();
  for (int k = 0; k < games; ++k) {
    scores.push_back(tableJson(src.scoreTables[k]));
    anyScores |= !scores.back().empty();
  }
  if (anyScores) root["scores"] = scores;
  ojson screens = ojson::array();
  int number = 1;
  for (size_t s = 0; s < src.screens.size(); ++s) {
    const bool intro = src.hasIntroScreen && s == 0;
    char stem[32];
    std::snprintf(stem, sizeof stem, "screen-%02d", number);
    ojson j = ojson::object();
    if (!screenJson(src.screens[s], intro ? "intro" : stem, intro, writer, j)) return false;
    if (intro) {
      root["introScreen"] = j;
    } else {
      screens.push_back(j);
      ++number;
    }
  }
  root["screens"] = screens;
  return true;
}

bool overlayManifest(const OverlaySource& overlay, Writer& writer, ojson& root) {
  root["format"] = "snaphit-overlay";
  if (!writer.png("backdrop.png", format::kBackdropWidth, format::kBackdropHeight, overlay.backdrop.data(),
                  pictureColours(overlay.backdropPalette, kSelectionScreenColours.data(),
                                 kSelectionScreenColours.size())) ||
      !writer.png("panel.png", format::kPanelWidth, format::kPanelHeight, overlay.panel.data(),
                  pictureColours(std::array<int32_t, 240>{}, kGameScreenColours.data(), kGameScreenColours.size())))
    return false;
  root["backdrop"] = "backdrop.png";
  root["backdropPalette"] = paletteJson(overlay.backdropPalette);
  root["panel"] = "panel.png";
  ojson pages = ojson::array();
  for (const auto& page : overlay.infoPages) pages.push_back(linesUpToLast(page, 0, format::kInfoPageLines));
  root["pages"] = pages;
  ojson scores = tableJson(overlay.allTimeScores);
  if (!scores.empty()) root["scores"] = scores;
  return true;
}

// Build the written manifest again and compare: a faithful manifest gives
// the same bytes; what differs is said as a warning.
void checkRoundTrip(const std::string& file, const fs::path& manifest, bool isGame, const std::vector<uint8_t>& bytes,
                    std::ostream& out) {
  std::vector<uint8_t> rebuilt;
  try {
    std::vector<std::string> warnings;
    rebuilt = isGame ? buildGameFile(readGameManifest(utf8Of(manifest), warnings))
                     : buildOverlayFile(readOverlayManifest(utf8Of(manifest), warnings));
  } catch (const std::exception& e) {
    report(out, Severity::kWarning, file, std::string("the extracted manifest does not build again: ") + e.what());
    return;
  }
  if (rebuilt != bytes)
    report(out, Severity::kWarning, file,
           "the extracted manifest builds a different file (first difference at offset " +
               std::to_string(firstDifference(rebuilt, bytes)) + "); the file holds data that a manifest cannot say");
}

}  // namespace

int runExtractCommand(const std::string& file, const std::string& directory, std::ostream& out) {
  std::vector<uint8_t> bytes;
  if (!readInputFile(file, bytes, out)) return 1;
  const bool isGame = looksLikeGameFile(file, bytes);
  ReadProblems problems;
  ParsedGame game;
  OverlaySource overlay;
  const bool readable =
      bytes.size() >= static_cast<size_t>(isGame ? format::kMinGameFileSize : format::kMinOverlaySize) &&
      (isGame ? parseGameFile(bytes, game, problems) : parseOverlayFile(bytes, overlay, problems));
  if (!readable) {
    std::string why = "cannot be extracted";
    for (const auto& e : problems.errors) why += "; " + e;
    report(out, Severity::kError, file, why);
    return 1;
  }
  std::error_code ec;
  fs::create_directories(pathFromUtf8(directory), ec);
  if (ec) {
    report(out, Severity::kError, directory, "cannot create the folder: " + ec.message());
    return 1;
  }
  Writer writer{pathFromUtf8(directory), ""};
  ojson root = ojson::object();
  if (!(isGame ? gameManifest(game.source, writer, root) : overlayManifest(overlay, writer, root))) {
    report(out, Severity::kError, writer.error);
    return 1;
  }
  const fs::path manifest = pathFromUtf8(directory) / pathFromUtf8("manifest.json");
  std::string error;
  if (!writeManifest(manifest, root, error)) {
    report(out, Severity::kError, error);
    return 1;
  }
  checkRoundTrip(file, manifest, isGame, bytes, out);
  return 0;
}
