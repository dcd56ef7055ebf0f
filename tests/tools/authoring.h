// Helpers for the authoring tool's tests: pictures and manifests written
// into a temporary folder, and the tool's subcommands run in-process.
#pragma once

#if SNAPHIT_MAKE_JPEG
#include <jpeglib.h>
#endif
#include <nlohmann/json.hpp>
#include <png.h>

#include <cstdio>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "make/commands.h"
#include "make/png_io.h"
#include "support/fixtures.h"

namespace authoring {

using json = nlohmann::json;
using Rgb = std::array<uint8_t, 3>;

inline void writeRgbPng(const std::string& path, int w, int h,
                        const std::function<Rgb(int, int)>& colourAt) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = colourAt(x, y);
      std::copy(c.begin(), c.end(), pixels.begin() + (static_cast<size_t>(y) * w + x) * 3);
    }
  if (!::writeRgbPng(path, pixels, w, h)) throw std::runtime_error("cannot write " + path);
}

// A picture with transparency (a mask): RGBA from `colourAt`.
inline void writeRgbaPng(const std::string& path, int w, int h,
                         const std::function<std::array<uint8_t, 4>(int, int)>& colourAt) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto c = colourAt(x, y);
      std::copy(c.begin(), c.end(), pixels.begin() + (static_cast<size_t>(y) * w + x) * 4);
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("cannot write " + path);
}

#if SNAPHIT_MAKE_JPEG
// A photograph as a camera writes it: a JPEG of any size.
inline void writeJpeg(const std::string& path, int w, int h, const std::function<Rgb(int, int)>& colourAt,
                      int quality = 95) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = colourAt(x, y);
      std::copy(c.begin(), c.end(), row.begin() + static_cast<size_t>(x) * 3);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}
#endif

// An indexed picture: index from `indexAt`, colour table grey levels unless given.
inline void writeIndexedPicture(const std::string& path, int w, int h,
                                const std::function<uint8_t(int, int)>& indexAt,
                                std::array<std::array<uint8_t, 3>, 256> plte = [] {
                                  std::array<std::array<uint8_t, 3>, 256> p{};
                                  for (int i = 0; i < 256; ++i)
                                    p[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
                                  return p;
                                }()) {
  std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) indices[static_cast<size_t>(y) * w + x] = indexAt(x, y);
  std::string error;
  if (!writeIndexedPng(path, w, h, indices, plte, PngPacking::kSmallest, &error)) throw std::runtime_error(error);
}

inline void writeJson(const std::string& path, const json& j) {
  std::ofstream(path) << j.dump(2);
}

struct ToolRun {
  int status;
  std::string text;
};

inline ToolRun game(const std::string& manifest, const std::string& output) {
  std::ostringstream out;
  int status = runGameCommand(manifest, output, out);
  return {status, out.str()};
}
inline ToolRun overlay(const std::string& manifest, const std::string& output) {
  std::ostringstream out;
  int status = runOverlayCommand(manifest, output, out);
  return {status, out.str()};
}
inline ToolRun check(const std::string& file) {
  std::ostringstream out;
  int status = runCheckCommand(file, out);
  return {status, out.str()};
}
inline ToolRun extract(const std::string& file, const std::string& dir) {
  std::ostringstream out;
  int status = runExtractCommand(file, dir, out);
  return {status, out.str()};
}

// A picture in the tool's working colours: sky above, ground below, a red
// ball (region "ball") and a green box (region "box").
inline bool inBall(int x, int y) { return (x - 40) * (x - 40) + (y - 40) * (y - 40) <= 20 * 20; }
inline bool inBox(int x, int y) { return x >= 120 && x <= 170 && y >= 30 && y <= 80; }

// A folder with a small four-level game manifest ("game.json") and its
// pictures: one screen, two clues asked on every level.
inline json writeSmallGame(const fixtures::TempDir& dir) {
  writeRgbPng(dir.file("pic.png"), 200, 150, [](int x, int y) -> Rgb {
    if (inBall(x, y)) return {255, 0, 0};
    if (inBox(x, y)) return {0, 255, 0};
    return y < 100 ? Rgb{40, 120, 200} : Rgb{200, 180, 100};
  });
  writeRgbPng(dir.file("map.png"), 200, 150, [](int x, int y) -> Rgb {
    if (inBall(x, y)) return {255, 0, 0};
    if (inBox(x, y)) return {0, 255, 0};
    return {0, 0, 0};
  });
  json m = {
      {"format", "snaphit-game"},
      {"fourLevels", true},
      {"games", {{{"code", "SMALL"}, {"title", "Small Game"}}}},
      {"info", {"A small game", "for the tests"}},
      {"screens",
       {{{"picture", "pic.png"},
         {"regionMap", "map.png"},
         {"regions", {{{"name", "ball"}, {"colour", "#ff0000"}}, {{"name", "box"}, {"colour", "#00ff00"}}}},
         {"levels", {{{"intro", {"Find things"}}, {"closing", {"Well done"}}}}},
         {"clues",
          {{{"regions", {"ball"}}, {"text", {{"Ball"}, {"Round"}, {"Red"}, {"It bounces"}}}},
           {{"regions", {"box"}},
            {"text", {{"Box"}, {"Square"}, {"Green"}, {"Holds things"}}},
            {"points", {{130, 40}, {140, 50}, {150, 60}}}}}}}}}};
  writeJson(dir.file("game.json"), m);
  return m;
}

// A panel that satisfies the game: colour 1 everywhere but the dial faces
// (4 and 5) and the counter's background (2).
inline std::array<uint8_t, 100 * 150> goodPanel() {
  std::array<uint8_t, 100 * 150> p;
  p.fill(1);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 100; ++x) {
      int dx = x - 37;
      if (dx * dx + (y - 39) * (y - 39) <= 24 * 24) p[y * 100 + x] = 4;
      if (dx * dx + (y - 99) * (y - 99) <= 24 * 24) p[y * 100 + x] = 5;
      if (x >= 18 && x <= 57 && y >= 132 && y <= 139) p[y * 100 + x] = 2;
    }
  return p;
}

// The small overlay with that panel and its game list on colour 1, where
// the selection screen draws and rubs out the titles.
inline OverlaySource goodOverlay() {
  OverlaySource o = fixtures::tinyOverlay();
  o.panel = goodPanel();
  for (int y = 73; y <= 135; ++y)
    for (int x = 80; x <= 233; ++x) o.backdrop[y * 320 + x] = 1;
  return o;
}

}  // namespace authoring
