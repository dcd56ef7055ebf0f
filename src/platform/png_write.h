// PNG files of the screen: the indexed form (pixel values are palette
// indices) and plain RGB (the screen as shown, pointer and all).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// 320x200 colour indices with the palette in 6-bit levels; false when the
// file cannot be written.
bool writeIndexedPng(const std::string& path, std::span<const uint8_t, 320 * 200> pixels,
                     const std::array<std::array<uint8_t, 3>, 256>& paletteLevels);
// w x h pixels of 8-bit red, green, blue.
bool writeRgbPng(const std::string& path, std::span<const uint8_t> rgb, int w, int h);
