// PNG pictures for the authoring tool: any colour type in, 8-bit indexed out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// Reads a PNG; on failure returns false and says why in `error`.
bool readPng(const std::string& path, PngImage& image, std::string& error);
bool decodePng(const std::vector<uint8_t>& bytes, PngImage& image, std::string& error);

// Writes an 8-bit indexed PNG with a 256-entry colour table. The output
// depends only on the arguments (no time stamp), so extraction is repeatable.
bool writeIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& indices,
                     const std::array<std::array<uint8_t, 3>, 256>& plte, std::string& error);
