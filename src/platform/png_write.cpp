// PNG output through libpng. No time or text chunks, so the same screen
// always gives the same bytes.
#include "platform/png_write.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/backend.h"

namespace {

// Writes rows with the header already described by `setup`; false on any
// libpng or file error.
template <typename Setup>
bool writePng(const std::string& path, int height, const uint8_t* rows, size_t stride, Setup setup) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    setup(png, info);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rows + y * stride));
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool writeIndexedPng(const std::string& path, std::span<const uint8_t, 320 * 200> pixels,
                     const std::array<std::array<uint8_t, 3>, 256>& paletteLevels) {
  using machine::levelTo8Bit;
  std::array<png_color, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = {levelTo8Bit(paletteLevels[i][0]), levelTo8Bit(paletteLevels[i][1]),
                  levelTo8Bit(paletteLevels[i][2])};
  return writePng(path, 200, pixels.data(), 320, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  });
}

bool writeRgbPng(const std::string& path, std::span<const uint8_t> rgb, int w, int h) {
  if (w <= 0 || h <= 0 || rgb.size() < static_cast<size_t>(w) * h * 3) return false;
  return writePng(path, h, rgb.data(), static_cast<size_t>(w) * 3, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  });
}
