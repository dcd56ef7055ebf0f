// The size of the machine's one screen mode and the pixel buffers that hold
// it, said once for the machine, its hosts and its tools.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr size_t kScreenPixelCount = size_t{kScreenWidth} * kScreenHeight;

// Palette indices, row by row.
using ScreenPixels = std::array<uint8_t, kScreenPixelCount>;
// The screen as shown: 8-bit red, green, blue a pixel (and opaque alpha for RGBA).
using RgbScreen = std::array<uint8_t, kScreenPixelCount * 3>;
using RgbaScreen = std::array<uint8_t, kScreenPixelCount * 4>;
