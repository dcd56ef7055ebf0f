#include "manifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <map>
#include <optional>

#include "colour_fit.h"
#include "game/data/format.h"
#include "fit.h"
#include "shapes.h"
#include "game_colours.h"
#include "png_io.h"
#include "text_codec.h"

using json = nlohmann::json;

namespace {

// Where a value sits: the manifest's name and the field path inside it.
// Shape coordinates past this are a slip, not a picture.
constexpr int kShapeCoordinateLimit = 100000;
constexpr size_t kMaxPolygonCorners = 1000;
constexpr size_t kMaxRegionShapes = 100;

// Messages name a screen as the game counts it ("screen 2") before the
// field's path in the manifest ("screens[1].clues[3]"), so they read the
// same as those of `check`, `clues`, `preview` and `playtest`.
struct Where {
  std::string file;
  std::string field;
  std::string screen;  // "screen 2", or empty outside a screen

  Where key(const std::string& name) const {
    return {file, field.empty() ? name : field + "." + name, screen};
  }
  Where at(size_t i) const { return {file, field + "[" + std::to_string(i) + "]", screen}; }
  Where inScreen(const std::string& label) const { return {file, field, label}; }
  // "beach.json: screen 2: screens[1].clues[3]"
  std::string text() const {
    return file + (screen.empty() ? "" : ": " + screen) + (field.empty() ? "" : ": " + field);
  }
  [[noreturn]] void fail(const std::string& problem) const { throw MakeError(text() + ": " + problem); }
  void warn(std::vector<std::string>& warnings, const std::string& problem) const {
    warnings.push_back(text() + ": " + problem);
  }
};

struct Context {
  std::string folderText;  // for messages: where relative paths were looked up
  const PictureLoader* pictures = nullptr;
  bool fitAll = false;
  bool draft = false;
};

const char* typeName(const json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "true/false";
  if (j.is_number_integer() || j.is_number_unsigned()) return "a whole number";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_array()) return "a list";
  return "an object";
}

void expectObject(const json& j, const Where& w, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) w.fail(std::string("must be an object, not ") + typeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = std::any_of(allowed.begin(), allowed.end(),
                             [&](const char* k) { return it.key() == k; });
    if (!known) w.key(it.key()).fail("unknown key (allowed here: " + [&] {
      std::string list;
      for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
      return list;
    }() + ")");
  }
}

const json& required(const json& j, const char* name, const Where& w) {
  auto it = j.find(name);
  if (it == j.end()) w.key(name).fail("missing");
  return *it;
}

const json* optional(const json& j, const char* name) {
  auto it = j.find(name);
  return it == j.end() ? nullptr : &*it;
}

const json& expectArray(const json& j, const Where& w, size_t maxSize) {
  if (!j.is_array()) w.fail(std::string("must be a list, not ") + typeName(j));
  if (j.size() > maxSize)
    w.fail("has " + std::to_string(j.size()) + " entries, at most " + std::to_string(maxSize) +
           " are allowed");
  return j;
}

bool expectBool(const json& j, const Where& w) {
  if (!j.is_boolean()) w.fail(std::string("must be true or false, not ") + typeName(j));
  return j.get<bool>();
}

int64_t expectInt(const json& j, const Where& w, int64_t lo, int64_t hi) {
  if (!j.is_number_integer() && !j.is_number_unsigned())
    w.fail(std::string("must be a whole number, not ") + typeName(j));
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    w.fail("is out of range");
  int64_t v = j.get<int64_t>();
  if (v < lo || v > hi)
    w.fail("is " + std::to_string(v) + ", must be " + std::to_string(lo) + ".." +
           std::to_string(hi));
  return v;
}

std::string expectRawString(const json& j, const Where& w) {
  if (!j.is_string()) w.fail(std::string("must be a string, not ") + typeName(j));
  return j.get<std::string>();
}

// A text as the file's bytes, at most maxLength of them.
std::string expectText(const json& j, const Where& w, size_t maxLength) {
  std::string bad;
  auto bytes = utf8ToCp437(expectRawString(j, w), &bad);
  if (!bytes) w.fail(bad);
  if (bytes->size() > maxLength)
    w.fail("is " + std::to_string(bytes->size()) + " characters long, at most " +
           std::to_string(maxLength) + " are allowed");
  return *bytes;
}

template <size_t N>
void readLines(const json& j, const Where& w, std::array<std::string, N>& lines, size_t first,
               size_t count, size_t maxLength) {
  expectArray(j, w, count);
  for (size_t i = 0; i < j.size(); ++i) lines[first + i] = expectText(j[i], w.at(i), maxLength);
}


void expectFormat(const json& root, const Where& w, const char* value) {
  const json& f = required(root, "format", w);
  if (!f.is_string() || f.get<std::string>() != value)
    w.key("format").fail(std::string("must be \"") + value + "\"");
}

// --- pictures ----------------------------------------------------------------

struct PictureRules {
  std::vector<int> fitEntries;         // where fitted colours go
  std::vector<bool> keepable;          // 256 flags: indices an indexed PNG may keep
};

PictureRules pictureRules(bool allowHomeColours) {
  PictureRules rules;
  rules.keepable.assign(256, false);
  for (int e = kFirstPictureEntry; e < 256; ++e) {
    if (e == kTextColourEntry) continue;
    rules.fitEntries.push_back(e);
    rules.keepable[e] = true;
  }
  if (allowHomeColours)
    for (int e = 1; e <= 5; ++e) rules.keepable[e] = true;
  return rules;
}

AnyPicture loadPicture(const Context& ctx, const json& j, const Where& w,
                       std::optional<PngSize> required) {
  const std::string rel = expectRawString(j, w);
  AnyPicture picture;
  std::string error;
  if (!(*ctx.pictures)(rel, required, picture, error)) {
    // A refused size leaves the header's size in the image.
    const PngImage& image = picture.image;
    const bool sizeRefused =
        required && image.width > 0 && (image.width != required->width || image.height != required->height);
    w.fail(rel + (sizeRefused ? " " : ": ") + error);
  }
  return picture;
}

PngImage loadPng(const Context& ctx, const json& j, const Where& w, int width, int height) {
  return loadPicture(ctx, j, w, PngSize{width, height}).image;
}

std::array<int32_t, 240> readPalette(const json& j, const Where& w) {
  expectArray(j, w, format::kPaletteEntries);
  if (j.size() != format::kPaletteEntries)
    w.fail("must hold exactly 240 colours (entries 16..255), it holds " + std::to_string(j.size()));
  std::array<int32_t, 240> palette{};
  for (size_t i = 0; i < j.size(); ++i) {
    int64_t v = expectInt(j[i], w.at(i), -1, 0x3F3F3F);
    if (v != -1 && (v & ~int64_t{0x3F3F3F}) != 0)
      w.at(i).fail("is not a colour value (red + 256 green + 65536 blue, each 0..63)");
    palette[i] = static_cast<int32_t>(v);
  }
  return palette;
}

// Indices and the 16..255 palette of a picture, by the rules of its screen.
void placePicture(const PngImage& image, const std::optional<std::array<int32_t, 240>>& given,
                  const PictureRules& rules, const Where& w, uint8_t* indicesOut,
                  std::array<int32_t, 240>& paletteOut) {
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  if (given) {
    paletteOut = *given;
    if (image.indexed) {
      // The author's own palette: indices stay exactly as drawn.
      std::copy(image.indices.begin(), image.indices.end(), indicesOut);
      return;
    }
    std::vector<Colour6> candidates;
    std::vector<int> entryOf;
    for (int e : rules.fitEntries) {
      int32_t v = (*given)[e - kFirstPictureEntry];
      if (v == -1) continue;
      candidates.push_back(unpackColour(v));
      entryOf.push_back(e);
    }
    if (candidates.empty()) w.fail("the palette gives no colour a true-colour picture could use");
    std::vector<Colour6> colours = toColour6(image.rgba);
    for (size_t i = 0; i < pixels; ++i)
      indicesOut[i] = static_cast<uint8_t>(entryOf[nearestColour(colours[i], candidates)]);
    return;
  }
  if (image.indexed &&
      std::all_of(image.indices.begin(), image.indices.end(),
                  [&](uint8_t i) { return rules.keepable[i]; })) {
    std::copy(image.indices.begin(), image.indices.end(), indicesOut);
    for (int e = kFirstPictureEntry; e < 256; ++e) {
      int32_t& v = paletteOut[e - kFirstPictureEntry];
      v = -1;
      if (e != kTextColourEntry && static_cast<size_t>(e) < image.plte.size()) {
        const auto& c = image.plte[e];
        v = packColour({to6Bit(c[0]), to6Bit(c[1]), to6Bit(c[2])});
      }
    }
    return;
  }
  FittedPicture fitted = fitColours(toColour6(image.rgba), rules.fitEntries);
  std::copy(fitted.indices.begin(), fitted.indices.end(), indicesOut);
  for (int e = kFirstPictureEntry; e < 256; ++e)
    paletteOut[e - kFirstPictureEntry] = fitted.palette[e];
}

// A text shown in the text box under the picture: the game centres it on
// column 14, so a line longer than the box runs over the frame beside it.
std::string expectBoxText(const json& j, const Where& w) {
  std::string line = expectText(j, w, kMaxLineLength);
  if (line.size() > static_cast<size_t>(kTextBoxColumns))
    w.fail("is " + std::to_string(line.size()) + " characters long, wider than the text box (" +
           std::to_string(kTextBoxColumns) + "): the game would draw it over the frame beside the box");
  return line;
}

template <size_t N>
void readBoxLines(const json& j, const Where& w, std::array<std::string, N>& lines, size_t first,
                  size_t count) {
  expectArray(j, w, count);
  for (size_t i = 0; i < j.size(); ++i) lines[first + i] = expectBoxText(j[i], w.at(i));
}

void readLevels(const json& j, const Where& w, std::array<std::array<std::string, 8>, 4>& levels) {
  expectArray(j, w, format::kLevels);
  for (size_t k = 0; k < j.size(); ++k) {
    Where lw = w.at(k);
    expectObject(j[k], lw, {"intro", "closing"});
    if (const json* intro = optional(j[k], "intro"))
      readBoxLines(*intro, lw.key("intro"), levels[k], 0, format::kIntroLines);
    if (const json* closing = optional(j[k], "closing"))
      readBoxLines(*closing, lw.key("closing"), levels[k], format::kIntroLines, format::kIntroLines);
  }
}

double expectNumber(const json& j, const Where& w) {
  if (!j.is_number()) w.fail(std::string("must be a number, not ") + typeName(j));
  const double v = j.get<double>();
  // Far past any picture: a slip of the keyboard, not a shape.
  if (!std::isfinite(v) || std::fabs(v) > kShapeCoordinateLimit)
    w.fail("is out of range (at most " + std::to_string(kShapeCoordinateLimit) + " either way)");
  return v;
}

// The screen's picture as 200x150 pixels, and the frame that maps the
// author's coordinates onto them. A fitted picture may have any size: it is
// cropped to 4:3 round its focus (its centre by default) and scaled.
struct ScreenPicture {
  PngImage image;
  PictureFrame frame;
  bool fitted = false;
};

ScreenPicture readScreenPicture(const Context& ctx, const json& j, const Where& w) {
  ScreenPicture out;
  const json* fit = optional(j, "fit");
  std::optional<std::pair<double, double>> focus;
  if (fit) {
    Where fw = w.key("fit");
    if (fit->is_boolean()) {
      out.fitted = fit->get<bool>();
    } else {
      expectObject(*fit, fw, {"focus"});
      out.fitted = true;
      if (const json* f = optional(*fit, "focus")) {
        Where pw = fw.key("focus");
        expectArray(*f, pw, 2);
        if (f->size() != 2) pw.fail("must be [x, y]");
        focus = std::make_pair(expectNumber((*f)[0], pw.at(0)), expectNumber((*f)[1], pw.at(1)));
      }
    }
  }
  out.fitted = out.fitted || ctx.fitAll;
  if (!out.fitted) {
    try {
      out.image = loadPng(ctx, required(j, "picture", w), w.key("picture"), format::kPictureWidth,
                          format::kPictureHeight);
    } catch (const MakeError& e) {
      // A photograph given as it is: say how to have it fitted.
      if (std::string(e.what()).find(", it must be 200x150") == std::string::npos) throw;
      throw MakeError(std::string(e.what()) +
                      " (to crop and scale a photograph to it, give the screen \"fit\": true, or run with --fit)");
    }
    return out;
  }
  AnyPicture source = loadPicture(ctx, required(j, "picture", w), w.key("picture"), std::nullopt);
  if (focus && (focus->first < 0 || focus->second < 0 || focus->first >= source.fullWidth ||
                focus->second >= source.fullHeight))
    w.key("fit").key("focus").fail("lies outside the picture (" + std::to_string(source.fullWidth) + "x" +
                                   std::to_string(source.fullHeight) + ")");
  out.frame = fitFrame(source.fullWidth, source.fullHeight, focus);
  // A large JPEG comes decoded at a fraction of its size: the same crop in
  // the decoded pixels.
  PictureFrame pixels = out.frame;
  const double k = static_cast<double>(source.image.width) / source.fullWidth;
  pixels.x0 *= k, pixels.y0 *= k, pixels.scale *= k;
  pixels.width = source.image.width, pixels.height = source.image.height;
  out.image.width = format::kPictureWidth;
  out.image.height = format::kPictureHeight;
  out.image.rgba = resampleToScreen(source.image.rgba, source.image.width, source.image.height, pixels);
  return out;
}

std::optional<std::array<int32_t, 240>> optionalPalette(const json& j, const char* name,
                                                        const Where& w) {
  if (const json* p = optional(j, name)) return readPalette(*p, w.key(name));
  return std::nullopt;
}

// --- region maps and clues -------------------------------------------------

struct Region {
  std::string name;
  std::optional<uint32_t> rgb;  // its colour in the region map, if it has one there
  std::vector<Shape> shapes;    // painted over the map, in order
};

uint32_t parseColour(const json& j, const Where& w) {
  std::string s = expectRawString(j, w);
  bool ok = s.size() == 7 && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(),
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  if (!ok) w.fail("must be a colour written #rrggbb, not \"" + s + "\"");
  return static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
}

constexpr const char* kShapeKeys[] = {"rect", "ellipse", "polygon", "mask"};

std::array<double, 4> readBox(const json& j, const Where& w, const char* layout) {
  expectArray(j, w, 4);
  if (j.size() != 4) w.fail(std::string("must be ") + layout);
  std::array<double, 4> n{};
  for (size_t i = 0; i < 4; ++i) n[i] = expectNumber(j[i], w.at(i));
  return n;
}

// One shape under its key ("rect", ...), in the author's picture coordinates.
Shape readShape(const Context& ctx, const char* kind, const json& j, const Where& w,
                std::vector<std::string>& warnings) {
  Shape shape;
  const std::string k = kind;
  if (k == "rect") {
    shape.kind = Shape::Kind::kRect;
    shape.numbers = readBox(j, w, "[x, y, width, height]");
    if (shape.numbers[2] <= 0 || shape.numbers[3] <= 0) w.fail("width and height must be more than 0");
  } else if (k == "ellipse") {
    shape.kind = Shape::Kind::kEllipse;
    shape.numbers = readBox(j, w, "[centre x, centre y, radius x, radius y]");
    if (shape.numbers[2] <= 0 || shape.numbers[3] <= 0) w.fail("both radii must be more than 0");
  } else if (k == "polygon") {
    shape.kind = Shape::Kind::kPolygon;
    expectArray(j, w, kMaxPolygonCorners);
    if (j.size() < 3) w.fail("needs at least three corners [x, y]");
    for (size_t i = 0; i < j.size(); ++i) {
      Where cw = w.at(i);
      expectArray(j[i], cw, 2);
      if (j[i].size() != 2) cw.fail("must be [x, y]");
      shape.corners.emplace_back(expectNumber(j[i][0], cw.at(0)), expectNumber(j[i][1], cw.at(1)));
    }
  } else {
    shape.kind = Shape::Kind::kMask;
    const PngImage image = loadPicture(ctx, j, w, std::nullopt).image;
    constexpr uint8_t kOpaque = 128;
    shape.mask.width = image.width;
    shape.mask.height = image.height;
    shape.mask.opaque.resize(static_cast<size_t>(image.width) * image.height);
    size_t opaque = 0;
    for (size_t i = 0; i < shape.mask.opaque.size(); ++i)
      opaque += shape.mask.opaque[i] = image.rgba[i * 4 + 3] >= kOpaque;
    if (opaque == shape.mask.opaque.size())
      w.warn(warnings, "every pixel of the mask is opaque, so the region covers the whole picture: "
                       "leave what is not the region transparent");
  }
  return shape;
}

std::vector<Shape> readRegionShapes(const Context& ctx, const json& j, const Where& w,
                                    std::vector<std::string>& warnings) {
  std::vector<Shape> shapes;
  const char* direct = nullptr;
  for (const char* k : kShapeKeys) {
    if (!j.contains(k)) continue;
    if (direct)
      w.key(k).fail(std::string("a region gives one shape directly (here already \"") + direct +
                    "\"): combine several in \"shapes\": [{\"" + direct + "\": ...}, {\"" + k + "\": ...}]");
    direct = k;
  }
  if (direct) {
    if (j.contains("shapes")) w.key("shapes").fail(std::string("give \"") + direct + "\" inside \"shapes\" too");
    shapes.push_back(readShape(ctx, direct, j[direct], w.key(direct), warnings));
  }
  if (const json* list = optional(j, "shapes")) {
    Where sw = w.key("shapes");
    expectArray(*list, sw, kMaxRegionShapes);
    for (size_t i = 0; i < list->size(); ++i) {
      const json& one = (*list)[i];
      Where ow = sw.at(i);
      expectObject(one, ow, {"rect", "ellipse", "polygon", "mask"});
      if (one.size() != 1) ow.fail("must hold exactly one shape, e.g. {\"rect\": [x, y, width, height]}");
      const std::string key = one.begin().key();
      shapes.push_back(readShape(ctx, key.c_str(), one.begin().value(), ow.key(key), warnings));
    }
  }
  return shapes;
}

std::vector<Region> readRegions(const Context& ctx, const json& j, const Where& w, bool haveMap,
                                std::vector<std::string>& warnings) {
  expectArray(j, w, 255);
  std::vector<Region> regions;
  std::map<std::string, size_t> names;
  std::map<uint32_t, size_t> colours;
  for (size_t i = 0; i < j.size(); ++i) {
    Where rw = w.at(i);
    expectObject(j[i], rw, {"name", "colour", "rect", "ellipse", "polygon", "mask", "shapes"});
    Region r;
    r.name = expectRawString(required(j[i], "name", rw), rw.key("name"));
    if (r.name.empty()) rw.key("name").fail("must not be empty");
    if (auto [it, fresh] = names.emplace(r.name, i); !fresh)
      rw.key("name").fail("\"" + r.name + "\" is already region " + std::to_string(it->second));
    if (const json* colour = optional(j[i], "colour")) {
      if (!haveMap)
        rw.key("colour").fail("the screen has no \"regionMap\" to find this colour in: give the map, "
                              "or draw the region with a shape (rect, ellipse, polygon, mask)");
      r.rgb = parseColour(*colour, rw.key("colour"));
      if (auto [it, fresh] = colours.emplace(*r.rgb, i); !fresh)
        rw.key("colour").fail("is already the colour of region " + std::to_string(it->second));
    }
    r.shapes = readRegionShapes(ctx, j[i], rw, warnings);
    if (!r.rgb && r.shapes.empty())
      rw.fail("gives neither a \"colour\" in the region map nor a shape (rect, ellipse, polygon, mask, "
              "shapes), so it has no pixel");
    regions.push_back(std::move(r));
  }
  return regions;
}

std::string hexColour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb);
  return text;
}

// Each cell takes the colour of the map pixel at the point it samples (the
// map has the picture's size, or any size stretched over the picture).
// Returns the opaque, non-black colours that no region lists, with their
// pixel counts: usually anti-aliased edges or a typo in a colour.
std::map<uint32_t, size_t> readRegionMap(const PngImage& image, const std::vector<Region>& regions,
                                         const PictureFrame& frame, std::array<uint8_t, 200 * 150>& map) {
  constexpr uint8_t kOpaque = 128;  // fainter pixels belong to no region
  std::map<uint32_t, uint8_t> cellOf;
  for (size_t i = 0; i < regions.size(); ++i)
    if (regions[i].rgb) cellOf[*regions[i].rgb] = static_cast<uint8_t>(i + 1);
  std::map<uint32_t, size_t> unlisted;
  for (int py = 0; py < format::kPictureHeight; ++py)
    for (int px = 0; px < format::kPictureWidth; ++px) {
      const size_t i = static_cast<size_t>(py) * format::kPictureWidth + px;
      map[i] = 0;
      const auto mx = static_cast<int>(std::floor((frame.sampleX(px) + 0.5) * image.width / frame.width));
      const auto my = static_cast<int>(std::floor((frame.sampleY(py) + 0.5) * image.height / frame.height));
      if (mx < 0 || my < 0 || mx >= image.width || my >= image.height) continue;
      const uint8_t* p = &image.rgba[(static_cast<size_t>(my) * image.width + mx) * 4];
      if (p[3] < kOpaque) continue;
      const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      auto it = cellOf.find(rgb);
      if (it != cellOf.end())
        map[i] = it->second;
      else if (rgb != 0)
        ++unlisted[rgb];
    }
  return unlisted;
}

// "1200 pixels have colours that no region lists (#fe0000 1150, #ff0101 50)":
// the most frequent few, so a typo in a region's colour shows at once.
std::string unlistedColoursText(const std::map<uint32_t, size_t>& unlisted) {
  constexpr size_t kShown = 5;
  std::vector<std::pair<size_t, uint32_t>> byCount;
  size_t total = 0;
  for (auto [rgb, n] : unlisted) byCount.push_back({n, rgb}), total += n;
  std::stable_sort(byCount.begin(), byCount.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string list;
  for (size_t i = 0; i < byCount.size() && i < kShown; ++i)
    list += (i ? ", " : "") + hexColour(byCount[i].second) + " " + std::to_string(byCount[i].first);
  if (byCount.size() > kShown) list += ", ...";
  return std::to_string(total) + " pixels have colours that no region lists (" + list +
         "); they belong to no region";
}

void setMaskBit(std::array<uint8_t, 9>& mask, int region) {
  mask[region / 8] |= static_cast<uint8_t>(0x80 >> (region % 8));
}

bool maskHas(const std::array<uint8_t, 9>& mask, int region) {
  return region >= 0 && region < format::kRegionsInMask && (mask[region / 8] & (0x80 >> (region % 8)));
}

std::array<uint8_t, 9> parseMask(const json& j, const Where& w) {
  std::string s = expectRawString(j, w);
  bool ok = s.size() == 18 && std::all_of(s.begin(), s.end(), [](char c) {
              return std::isxdigit(static_cast<unsigned char>(c));
            });
  if (!ok) w.fail("must be 18 hex digits (72 bits, byte 0 first), not \"" + s + "\"");
  std::array<uint8_t, 9> mask{};
  for (int i = 0; i < 9; ++i)
    mask[i] = static_cast<uint8_t>(std::stoul(s.substr(2 * i, 2), nullptr, 16));
  return mask;
}

std::string regionList(const std::vector<int>& asked, const std::vector<Region>& regions) {
  std::string list;
  for (int r : asked)
    list += (list.empty() ? "" : ", ") +
            (r < static_cast<int>(regions.size()) ? "\"" + regions[r].name + "\"" : "region " + std::to_string(r));
  return list;
}

void readClue(const json& j, const Where& w, const std::vector<Region>& regions, const PictureFrame& frame,
              ScreenSource& screen, size_t c, std::vector<std::string>& warnings) {
  const std::array<uint8_t, 200 * 150>& map = screen.regionMap;
  expectObject(j, w, {"regions", "text", "points", "masks"});
  std::vector<int> asked;
  if (const json* rs = optional(j, "regions")) {
    Where rw = w.key("regions");
    expectArray(*rs, rw, 255);
    for (size_t i = 0; i < rs->size(); ++i) {
      const json& r = (*rs)[i];
      int number;
      if (r.is_string()) {
        std::string name = r.get<std::string>();
        auto it = std::find_if(regions.begin(), regions.end(),
                               [&](const Region& reg) { return reg.name == name; });
        if (it == regions.end()) rw.at(i).fail("no region named \"" + name + "\"");
        number = static_cast<int>(it - regions.begin());
      } else {
        number = static_cast<int>(expectInt(r, rw.at(i), 0, 254));
        if (number >= static_cast<int>(regions.size()))
          rw.at(i).fail("no region number " + std::to_string(number) + " (the screen lists " +
                        std::to_string(regions.size()) + ")");
      }
      if (number >= format::kRegionsInMask)
        rw.at(i).fail("region " + std::to_string(number) +
                      " cannot be asked: a clue can only name regions 0..71");
      setMaskBit(screen.clueMask[c], number);
      asked.push_back(number);
    }
  }
  if (const json* m = optional(j, "masks")) {
    auto mask = parseMask(*m, w.key("masks"));
    for (int b = 0; b < 9; ++b) screen.clueMask[c][b] |= mask[b];
    for (int n = 0; n < format::kRegionsInMask; ++n)
      if (maskHas(mask, n)) asked.push_back(n);
  }
  if (const json* t = optional(j, "text")) {
    Where tw = w.key("text");
    expectArray(*t, tw, format::kLevels);
    for (size_t k = 0; k < t->size(); ++k) readBoxLines((*t)[k], tw.at(k), screen.clueText[c][k], 0, format::kClueLines);
  }
  const bool askedSomewhere = std::any_of(screen.clueText[c].begin(), screen.clueText[c].end(),
                                          [](const auto& level) {
                                            return std::any_of(level.begin(), level.end(),
                                                               [](const std::string& l) { return !l.empty(); });
                                          });
  if (!askedSomewhere) w.key("text").warn(warnings, "the clue has no text on any level, so it is never asked");
  if (askedSomewhere && asked.empty())
    w.key("regions").fail("the clue names no region, so the player can never find it");
  std::vector<bool> painted(256, false);
  for (uint8_t cell : map) painted[cell] = true;
  const bool findable = std::any_of(asked.begin(), asked.end(), [&](int r) { return painted[r + 1]; });
  if (const json* p = optional(j, "points")) {
    Where pw = w.key("points");
    expectArray(*p, pw, 3);
    if (p->size() != 3) pw.fail("must hold exactly three points");
    const bool fitted = frame.scale != 1 || frame.width != format::kPictureWidth;
    for (size_t i = 0; i < 3; ++i) {
      const json& pt = (*p)[i];
      Where iw = pw.at(i);
      expectArray(pt, iw, 2);
      if (pt.size() != 2) iw.fail("must be [x, y]");
      int x, y;
      if (!fitted) {
        x = static_cast<int>(expectInt(pt[0], iw.at(0), 0, format::kPictureWidth - 1));
        y = static_cast<int>(expectInt(pt[1], iw.at(1), 0, format::kPictureHeight - 1));
      } else {
        // In the author's picture, like the shapes: onto the cell that samples it.
        const double fx = expectNumber(pt[0], iw.at(0)), fy = expectNumber(pt[1], iw.at(1));
        if (!frameCell(frame, fx, fy, x, y))
          iw.fail("lies outside the part of the picture the fit keeps");
      }
      screen.pointX[c][i] = static_cast<int16_t>(x);
      screen.pointY[c][i] = static_cast<int16_t>(y);
      // The CAM assist pulls the pointer towards the points.
      if (askedSomewhere && findable && !maskHas(screen.clueMask[c], map[y * format::kPictureWidth + x] - 1))
        iw.fail("(" + std::to_string(x) + ", " + std::to_string(y) + " on the screen's picture) is not on " +
                (asked.size() == 1 ? "the clue's region " : "any of the clue's regions ") + regionList(asked, regions) +
                ": the CAM assist would pull the pointer there; move it onto the region or leave \"points\" out");
    }
  } else if (!asked.empty()) {
    // On the first of the clue's regions that the map shows at all.
    bool placed = std::any_of(asked.begin(), asked.end(), [&](int region) {
      return pointsInsideRegion(map, region, screen.pointX[c], screen.pointY[c]);
    });
    if (!placed)
      w.key("points").fail("not given, and none of the clue's regions has a pixel in the region "
                           "map to put them on: paint the region in the map in the colour "
                           "its entry in \"regions\" lists, draw it with a shape, or give the points");
  }
  if (askedSomewhere && !findable)
    w.key("regions").fail("none of the clue's regions (" + regionList(asked, regions) +
                          ") has a pixel in the region map, so the player can never find it");
}

// Every play screen is played at all four levels (in turn in a four-level
// game, one level in each of four one-level games), and a level with fewer
// than two clues ends the game.
void checkLevels(const ScreenSource& screen, const Where& cw) {
  std::array<std::vector<int>, format::kLevels> askedOn;
  for (int c = 0; c < format::kClues; ++c)
    for (int k = 0; k < format::kLevels; ++k)
      if (std::any_of(screen.clueText[c][k].begin(), screen.clueText[c][k].end(),
                      [](const std::string& l) { return !l.empty(); }))
        askedOn[k].push_back(c);
  int written = 0;  // levels 0..written-1 have text, the rest none
  while (written < format::kLevels && !askedOn[written].empty()) ++written;
  bool restEmpty = true;
  for (int k = written; k < format::kLevels; ++k) restEmpty = restEmpty && askedOn[k].empty();
  if (written < format::kLevels && restEmpty) {
    bool enough = true;
    for (int k = 0; k < written; ++k) enough = enough && askedOn[k].size() >= 2;
    if (enough)
      cw.fail("the clues have text for " +
              (written == 1 ? std::string("level 0 only") : "levels 0 to " + std::to_string(written - 1) + " only") +
              ", but every screen is played at all four levels, 0 to 3 (a four-level game plays them in "
              "turn, four one-level games one each), and a level without two clues ends the game: give "
              "each clue's \"text\" four entries (docs/authoring.md, \"Levels\", says how to make a shorter game)");
  }
  for (int k = 0; k < format::kLevels; ++k) {
    if (askedOn[k].size() >= 2) continue;
    std::string which;
    for (int c : askedOn[k]) which = " (clues[" + std::to_string(c) + "])";
    cw.fail("level " + std::to_string(k) + " asks " + std::to_string(askedOn[k].size()) +
            (askedOn[k].size() == 1 ? " clue" : " clues") + which +
            "; a level needs at least two, the game ends on a level with fewer (a clue is asked on "
            "level k when its \"text\" has lines at index k)");
  }
}

ScreenSource readScreen(const Context& ctx, const json& j, const Where& w, bool intro,
                        std::vector<std::string>& warnings, ManifestLayout* layout) {
  ScreenSource screen;
  if (layout) {
    layout->frames.emplace_back();
    layout->regionNames.emplace_back();
    layout->pictureNames.push_back(j.is_object() && j.contains("picture") && j["picture"].is_string()
                                       ? j["picture"].get<std::string>()
                                       : "");
  }
  if (intro)
    expectObject(j, w, {"picture", "fit", "levels", "palette"});
  else
    expectObject(j, w, {"picture", "fit", "regionMap", "regions", "levels", "clues", "palette"});
  const ScreenPicture picture = readScreenPicture(ctx, j, w);
  if (layout) layout->frames.back() = picture.frame;
  placePicture(picture.image, optionalPalette(j, "palette", w), pictureRules(false), w.key("picture"),
               screen.picture.data(), screen.palette);
  if (const json* levels = optional(j, "levels")) readLevels(*levels, w.key("levels"), screen.levelText);

  const json* mapName = intro ? nullptr : optional(j, "regionMap");
  const json* regionList = intro ? nullptr : optional(j, "regions");
  const json* clues = intro ? nullptr : optional(j, "clues");
  screen.hasClues = mapName || regionList || (clues && !clues->empty()) || (!intro && ctx.draft);
  if (!screen.hasClues) {
    if (!intro)
      w.fail("a play screen needs its regions and clues: without them the game would keep asking the "
             "previous screen's clues on this picture");
    return screen;
  }
  if ((!clues || clues->empty()) && !ctx.draft)
    w.key("clues").fail("missing (a play screen asks at least two clues on each level)");
  std::vector<Region> regions;
  if (regionList) regions = readRegions(ctx, *regionList, w.key("regions"), mapName != nullptr, warnings);
  if (layout)
    for (const Region& r : regions) layout->regionNames.back().push_back(r.name);
  if (mapName) {
    const std::optional<PngSize> size =
        picture.fitted ? std::nullopt : std::optional<PngSize>(PngSize{format::kPictureWidth, format::kPictureHeight});
    const PngImage mapImage = loadPicture(ctx, *mapName, w.key("regionMap"), size).image;
    if (auto unlisted = readRegionMap(mapImage, regions, picture.frame, screen.regionMap); !unlisted.empty())
      w.key("regionMap").warn(warnings, unlistedColoursText(unlisted));
  }
  // Shapes over the map, in the manifest's order.
  // A fitted picture loses what lies outside its crop: a shape reaching
  // there is said, as the author drew it on the whole photograph.
  const PictureFrame& f = picture.frame;
  const double keptX2 = f.x0 + format::kPictureWidth * f.scale, keptY2 = f.y0 + format::kPictureHeight * f.scale;
  for (size_t r = 0; r < regions.size(); ++r)
    for (size_t s = 0; s < regions[r].shapes.size(); ++s) {
      const Shape& shape = regions[r].shapes[s];
      const std::string which = "region \"" + regions[r].name + "\": shape " + std::to_string(s);
      const size_t cells = paintShape(screen.regionMap, shape, static_cast<uint8_t>(r + 1), f);
      if (cells == 0) {
        w.key("regions").at(r).warn(warnings, which + " covers no pixel of the picture");
        continue;
      }
      // A shape drawn to the kept part's edge may end a cell past it; one
      // the fit cuts is said, and one it leaves almost nothing of louder.
      double x1, y1, x2, y2;
      const double edge = std::max(0.5, f.scale);
      if (picture.fitted && shapeBounds(shape, x1, y1, x2, y2) &&
          (x1 < f.x0 - edge || y1 < f.y0 - edge || x2 > keptX2 + edge || y2 > keptY2 + edge) &&
          !(x1 <= 0 && y1 <= 0 && x2 >= f.width && y2 >= f.height)) {
        const std::string kept = "the part of the photograph the fit keeps (x " + std::to_string(std::lround(f.x0)) +
                                 ".." + std::to_string(std::lround(keptX2) - 1) + ", y " +
                                 std::to_string(std::lround(f.y0)) + ".." + std::to_string(std::lround(keptY2) - 1) + ")";
        const double whole = (x2 - x1) * (y2 - y1) / (f.scale * f.scale);
        w.key("regions").at(r).warn(
            warnings, static_cast<double>(cells) < whole / 4
                          ? which + " lies mostly outside " + kept + ": only " + std::to_string(cells) +
                                " of its pixels are left in the picture, too few to find it by"
                          : which + " reaches past " + kept + ": it is cut there");
      }
    }
  std::vector<bool> painted(regions.size() + 1, false);
  for (uint8_t cell : screen.regionMap)
    if (cell <= regions.size()) painted[cell] = true;
  for (size_t r = 0; r < regions.size(); ++r)
    if (!painted[r + 1])
      w.key("regions").at(r).warn(warnings, "region \"" + regions[r].name + "\" has no pixel in the region map" +
                                                (regions[r].shapes.empty() ? "" : " (later regions paint over it)"));
  Where cw = w.key("clues");
  if (clues) {
    expectArray(*clues, cw, format::kClues);
    for (size_t c = 0; c < clues->size(); ++c)
      readClue((*clues)[c], cw.at(c), regions, picture.frame, screen, c, warnings);
  }
  if (!ctx.draft) checkLevels(screen, cw);
  // A region drawn for a thing no clue names: the player is never sent there.
  for (size_t r = 0; r < regions.size() && !ctx.draft; ++r) {
    bool asked = false;
    for (int c = 0; c < format::kClues && !asked; ++c)
      for (const auto& level : screen.clueText[c])
        for (const auto& line : level) asked = asked || (!line.empty() && maskHas(screen.clueMask[c], static_cast<int>(r)));
    if (!asked && painted[r + 1])
      w.key("regions").at(r).warn(warnings, "region \"" + regions[r].name +
                                                "\": no clue asks it, so the player is never sent to find it");
  }
  // Sizes the file format can hold, said in the author's terms.
  size_t clueBytes = 0;
  for (const auto& clue : screen.clueText)
    for (const auto& level : clue)
      for (const auto& line : level) clueBytes += 1 + line.size();
  if (clueBytes > static_cast<size_t>(format::kMaxBlockLength))
    w.key("clues").fail("the clue texts take " + std::to_string(clueBytes) +
                        " bytes, more than the 32767 a screen can hold: shorten them");
  size_t mapBytes = encodeRegionMap(screen.regionMap).size();
  if (mapBytes > static_cast<size_t>(format::kMaxBlockLength))
    w.key("regionMap").fail("the region map codes to " + std::to_string(mapBytes) +
                            " bytes, more than the 32767 a screen can hold: use larger flat areas");
  return screen;
}

ScoreRecord readRecord(const json& j, const Where& w) {
  ScoreRecord record{};
  std::string bad;
  auto bytes = utf8ToCp437(expectRawString(j, w), &bad);
  if (!bytes) w.fail(bad);
  if (bytes->empty()) return record;  // an empty slot is 25 zero bytes
  if (bytes->size() != sizeof(ScoreRecord))
    w.fail("a score record must be exactly 25 characters (or \"\" for an empty one), this one is " +
           std::to_string(bytes->size()));
  std::memcpy(&record, bytes->data(), sizeof record);
  return record;
}

void readTable(const json& j, const Where& w, ScoreTable& table) {
  expectArray(j, w, format::kScoreRecords);
  for (size_t r = 0; r < j.size(); ++r) table[r] = readRecord(j[r], w.at(r));
}

}  // namespace

bool pointsInsideRegion(const std::array<uint8_t, 200 * 150>& map, int region,
                        std::array<int16_t, 3>& xs, std::array<int16_t, 3>& ys) {
  const uint8_t cell = static_cast<uint8_t>(region + 1);
  std::vector<std::pair<int, int>> cells;
  int64_t sx = 0, sy = 0;
  for (int y = 0; y < format::kPictureHeight; ++y)
    for (int x = 0; x < format::kPictureWidth; ++x)
      if (map[y * format::kPictureWidth + x] == cell) {
        cells.emplace_back(x, y);
        sx += x;
        sy += y;
      }
  if (cells.empty()) return false;
  const int64_t n = static_cast<int64_t>(cells.size());
  // Distances to a point given in n-ths of a pixel, so the centroid stays exact.
  auto nearestTo = [&](int64_t px, int64_t py, int64_t scale) {
    size_t best = 0;
    int64_t bestD = INT64_MAX;
    for (size_t i = 0; i < cells.size(); ++i) {
      int64_t dx = cells[i].first * scale - px, dy = cells[i].second * scale - py;
      int64_t d = dx * dx + dy * dy;
      if (d < bestD) bestD = d, best = i;
    }
    return cells[best];
  };
  auto farthestFrom = [&](std::pair<int, int> p) {
    size_t best = 0;
    int64_t bestD = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
      int64_t dx = cells[i].first - p.first, dy = cells[i].second - p.second;
      int64_t d = dx * dx + dy * dy;
      if (d > bestD) bestD = d, best = i;
    }
    return cells[best];
  };
  auto centre = nearestTo(sx, sy, n);
  auto farOne = farthestFrom(centre);
  auto farTwo = farthestFrom(farOne);
  // Half-way from the centre to each far end, snapped onto the region.
  auto p1 = nearestTo(centre.first + farOne.first, centre.second + farOne.second, 2);
  auto p2 = nearestTo(centre.first + farTwo.first, centre.second + farTwo.second, 2);
  const std::pair<int, int> points[3] = {centre, p1, p2};
  for (int i = 0; i < 3; ++i) {
    xs[i] = static_cast<int16_t>(points[i].first);
    ys[i] = static_cast<int16_t>(points[i].second);
  }
  return true;
}

GameSource readGameManifest(const nlohmann::json& root, const std::string& name, const PictureLoader& pictures,
                            std::vector<std::string>& warnings, const ManifestOptions& options,
                            ManifestLayout* layout) {
  if (layout) *layout = ManifestLayout{};
  Context ctx{"", &pictures, options.fitAll, options.draft};
  Where w{name, "", ""};
  expectObject(root, w, {"format", "fourLevels", "games", "info", "introScreen", "screens", "scores", "fit"});
  expectFormat(root, w, "snaphit-game");
  if (const json* fit = optional(root, "fit")) ctx.fitAll = expectBool(*fit, w.key("fit")) || ctx.fitAll;

  GameSource game;
  game.fourLevels = expectBool(required(root, "fourLevels", w), w.key("fourLevels"));
  const size_t gameCount = game.fourLevels ? 1 : format::kOneLevelGames;
  const json& games = required(root, "games", w);
  expectArray(games, w.key("games"), format::kOneLevelGames);
  if (games.size() != gameCount)
    w.key("games").fail(game.fourLevels
                            ? "a four-level game (fourLevels true) has exactly 1 entry"
                            : "four one-level games (fourLevels false) have exactly 4 entries");
  for (size_t k = 0; k < gameCount; ++k) {
    Where gw = w.key("games").at(k);
    expectObject(games[k], gw, {"code", "title"});
    game.headers[k].gameCode =
        expectText(required(games[k], "code", gw), gw.key("code"), format::kGameCodeSize);
    game.headers[k].title =
        expectText(required(games[k], "title", gw), gw.key("title"), format::kTitleSize);
  }
  if (const json* info = optional(root, "info"))
    readLines(*info, w.key("info"), game.infoLines, 0, format::kInfoPageLines, kMaxLineLength);
  if (const json* scores = optional(root, "scores")) {
    Where sw = w.key("scores");
    expectArray(*scores, sw, gameCount);
    if (scores->size() != gameCount)
      sw.fail("must hold one table (a list of up to 10 records) for each of the " +
              std::to_string(gameCount) + " game(s)");
    for (size_t k = 0; k < gameCount; ++k) readTable((*scores)[k], sw.at(k), game.scoreTables[k]);
  }
  if (const json* intro = optional(root, "introScreen")) {
    game.hasIntroScreen = true;
    game.screens.push_back(readScreen(ctx, *intro, w.key("introScreen").inScreen("introduction screen"), true, warnings, layout));
    game.screens.back().hasClues = false;
  }
  const json& screens = required(root, "screens", w);
  expectArray(screens, w.key("screens"), format::kMaxBlockLength - 1);
  if (screens.empty()) w.key("screens").fail("a game needs at least one screen");
  for (size_t s = 0; s < screens.size(); ++s)
    game.screens.push_back(
        readScreen(ctx, screens[s], w.key("screens").at(s).inScreen("screen " + std::to_string(s + 1)), false, warnings, layout));
  return game;
}

OverlaySource readOverlayManifest(const nlohmann::json& root, const std::string& path, const PictureLoader& pictures,
                                  std::vector<std::string>& warnings) {
  Context ctx{"", &pictures, false};
  Where w{path, "", ""};
  expectObject(root, w, {"format", "backdrop", "panel", "pages", "scores", "backdropPalette"});
  expectFormat(root, w, "snaphit-overlay");
  OverlaySource overlay;

  PngImage backdrop = loadPng(ctx, required(root, "backdrop", w), w.key("backdrop"),
                              format::kBackdropWidth, format::kBackdropHeight);
  placePicture(backdrop, optionalPalette(root, "backdropPalette", w), pictureRules(true),
               w.key("backdrop"), overlay.backdrop.data(), overlay.backdropPalette);

  PngImage panel = loadPng(ctx, required(root, "panel", w), w.key("panel"), format::kPanelWidth,
                           format::kPanelHeight);
  std::vector<bool> own(256, false);
  std::vector<Colour6> candidates;
  std::vector<int> entryOf;
  for (const FixedColour& fc : kGameScreenColours) {
    if (fc.entry == kTextColourEntry) continue;
    own[fc.entry] = true;
    candidates.push_back(fc.colour);
    entryOf.push_back(fc.entry);
  }
  if (panel.indexed && std::all_of(panel.indices.begin(), panel.indices.end(),
                                   [&](uint8_t i) { return own[i]; })) {
    std::copy(panel.indices.begin(), panel.indices.end(), overlay.panel.begin());
  } else {
    std::vector<Colour6> colours = toColour6(panel.rgba);
    size_t inexact = 0;
    for (size_t i = 0; i < colours.size(); ++i) {
      int k = nearestColour(colours[i], candidates);
      if (!(candidates[k] == colours[i])) ++inexact;
      overlay.panel[i] = static_cast<uint8_t>(entryOf[k]);
    }
    if (inexact)
      warnings.push_back(path + ": panel: " + std::to_string(inexact) +
                         " pixels are not one of the game screen's colours and were moved to the nearest");
  }

  if (const json* pages = optional(root, "pages")) {
    Where pw = w.key("pages");
    expectArray(*pages, pw, format::kOverlayInfoPages);
    for (size_t p = 0; p < pages->size(); ++p)
      readLines((*pages)[p], pw.at(p), overlay.infoPages[p], 0, format::kInfoPageLines,
                kMaxLineLength);
  }
  if (const json* scores = optional(root, "scores"))
    readTable(*scores, w.key("scores"), overlay.allTimeScores);
  return overlay;
}
