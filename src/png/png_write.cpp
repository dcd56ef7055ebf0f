// PNG output through libpng. Its errors come back as text instead of being
// printed, so each caller says what failed in its own way.
#include "png/png_write.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

#include "bytes/utf8_path.h"
#include "machine/host.h"
#include "png/png_errors.h"

namespace {

bool failed(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Names are UTF-8; Windows' narrow calls would take them in its code page.
std::FILE* createFile(const std::string& path) {
#ifdef _WIN32
  return _wfopen(pathFromUtf8(path).c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

bool exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(pathFromUtf8(path), ignored).type() != std::filesystem::file_type::not_found;
}

void removeFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(pathFromUtf8(path), ignored);
}

// Writes rows with the header already described by `setup`; false on any
// libpng or file error, and then no file is left behind (a full disk would
// otherwise leave an empty or cut picture under the name). Nothing with a
// destructor lives across the setjmp.
template <typename Setup>
bool writePng(const std::string& path, int height, const uint8_t* rows, size_t stride, PngPacking packing,
              std::string* error, Setup setup) {
  // Only a file this call made is removed again (never a device written to).
  const bool made = !exists(path);
  std::FILE* f = createFile(path);
  if (!f) return failed(error, "cannot create the file");
  PngErrorText text;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &text, keepPngError, ignorePngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    if (packing == PngPacking::kSmallest) png_set_compression_level(png, 9);
    setup(png, info);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rows + y * stride));
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok && made) removeFile(path);
  return ok || failed(error, text.text[0] ? text.text : "cannot write the file");
}

}  // namespace

bool writeIndexedPng(const std::string& path, int w, int h, std::span<const uint8_t> indices,
                     const PngColours& colours, PngPacking packing, std::string* error) {
  if (w <= 0 || h <= 0 || indices.size() != static_cast<size_t>(w) * h)
    return failed(error, "picture size mismatch");
  std::array<png_color, 256> table;
  for (size_t i = 0; i < table.size(); ++i) table[i] = {colours[i][0], colours[i][1], colours[i][2]};
  return writePng(path, h, indices.data(), static_cast<size_t>(w), packing, error,
                  [&](png_structp png, png_infop info) {
                    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
                    png_set_PLTE(png, info, table.data(), static_cast<int>(table.size()));
                  });
}

bool writeIndexedPng(const std::string& path, std::span<const uint8_t, kScreenPixelCount> pixels,
                     const PngColours& paletteLevels) {
  PngColours colours;
  for (size_t i = 0; i < colours.size(); ++i)
    for (int c = 0; c < 3; ++c) colours[i][c] = machine::levelTo8Bit(paletteLevels[i][c]);
  return writeIndexedPng(path, kScreenWidth, kScreenHeight, pixels, colours);
}

bool writeRgbPng(const std::string& path, std::span<const uint8_t> rgb, int w, int h, std::string* error) {
  if (w <= 0 || h <= 0 || rgb.size() < static_cast<size_t>(w) * h * 3) return failed(error, "picture size mismatch");
  return writePng(path, h, rgb.data(), static_cast<size_t>(w) * 3, PngPacking::kUsual, error,
                  [&](png_structp png, png_infop info) {
                    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
                  });
}
