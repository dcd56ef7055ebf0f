// PNG pictures for the authoring tool: any colour type in; out through the
// program's one PNG writer, 8-bit indexed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "png/png_write.h"

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, row by row, always filled
  // Filled only for a palette PNG: its indices (one byte a pixel) and its
  // colour table as stored (up to 256 entries).
  bool indexed = false;
  std::vector<uint8_t> indices;
  std::vector<std::array<uint8_t, 3>> plte;
};

// A picture with the size its file gives, which shapes and focus points are
// measured in even when fewer pixels were decoded (a large JPEG).
struct AnyPicture {
  PngImage image;
  int fullWidth = 0, fullHeight = 0;
};

struct PngSize {
  int width = 0, height = 0;
};

// Reads a PNG; on failure returns false and says why in `error`. With
// `required`, a picture of another size is refused from its header, before
// its pixels are decoded ("is 640x480, it must be 200x150").
bool readPng(const std::string& path, PngImage& image, std::string& error,
             std::optional<PngSize> required = std::nullopt);
bool decodePng(const std::vector<uint8_t>& bytes, PngImage& image, std::string& error,
               std::optional<PngSize> required = std::nullopt);
