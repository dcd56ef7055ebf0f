// PNG files: the screen in its indexed form (pixel values are palette
// indices) or as plain RGB (the screen as shown, pointer and all), and any
// indexed picture of the authoring tool. The output depends only on the
// arguments (no time or text chunks), so the same picture always gives the
// same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "machine/screen_size.h"

using PngColours = std::array<std::array<uint8_t, 3>, 256>;

// How hard to pack the data: screenshots take libpng's usual effort, pictures
// kept in an author's folder the smallest file it can make.
enum class PngPacking { kUsual, kSmallest };

// w x h colour indices with a 256-entry table of 8-bit levels. False when
// the file cannot be written, with the reason in `error` when given.
bool writeIndexedPng(const std::string& path, int w, int h, std::span<const uint8_t> indices,
                     const PngColours& colours, PngPacking packing = PngPacking::kUsual,
                     std::string* error = nullptr);
// 320x200 colour indices with the palette in 6-bit levels.
bool writeIndexedPng(const std::string& path, std::span<const uint8_t, kScreenPixelCount> pixels,
                     const PngColours& paletteLevels);
// w x h pixels of 8-bit red, green, blue.
bool writeRgbPng(const std::string& path, std::span<const uint8_t> rgb, int w, int h,
                 std::string* error = nullptr);
