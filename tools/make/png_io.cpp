#include "png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "bytes/utf8_path.h"
#include "file_reader.h"
#include "png/png_errors.h"

namespace {

// Pictures are at most 320x200; anything far larger is refused before
// libpng allocates for it.
constexpr uint32_t kMaxSide = 4096;
constexpr size_t kMaxFileBytes = 64u << 20;

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->pos) png_error(png, "file ends early");
  std::memcpy(out, reader->data + reader->pos, count);
  reader->pos += count;
}

// Decoding with libpng's setjmp error handling: the buffers are sized by
// the caller-side steps so nothing with a destructor lives across setjmp.
struct DecodeJob {
  MemoryReader reader;
  PngErrorText error;
  png_uint_32 width = 0, height = 0;
  int colourType = 0;
  bool isPalette = false;
  png_colorp plte = nullptr;
  int plteCount = 0;
  uint8_t* rgbaOut = nullptr;     // width*height*4, allocated by the caller
  uint8_t* indicesOut = nullptr;  // width*height, for palette files
};

// One pass over the file from its start with its own libpng reader, up to
// the header and then `pass`; false with job.error set when libpng fails.
// The setjmp stays in this frame, which outlives every libpng call of the
// pass.
template <class Pass>
bool readPass(DecodeJob& job, Pass pass) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.error, keepPngError, ignorePngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  job.reader.pos = 0;
  png_set_read_fn(png, &job.reader, readFromMemory);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  pass(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Pass 1: header only. Pass 2: pixels. Returns false with job.error set.
bool readHeader(DecodeJob& job) {
  return readPass(job, [&](png_structp png, png_infop info) {
    job.width = png_get_image_width(png, info);
    job.height = png_get_image_height(png, info);
    job.colourType = png_get_color_type(png, info);
    job.isPalette = job.colourType == PNG_COLOR_TYPE_PALETTE;
  });
}

// Reads the pixels either as palette indices (palette files) or as RGBA.
bool readPixels(DecodeJob& job, bool asIndices, std::array<std::array<uint8_t, 3>, 256>* plteOut,
                int* plteCountOut) {
  return readPass(job, [&](png_structp png, png_infop info) {
    int bitDepth = png_get_bit_depth(png, info);
    int colourType = png_get_color_type(png, info);
    if (asIndices) {
      if (bitDepth < 8) png_set_packing(png);
      png_colorp colours = nullptr;
      int count = 0;
      if (png_get_PLTE(png, info, &colours, &count) && plteOut) {
        for (int i = 0; i < count && i < 256; ++i) {
          (*plteOut)[i] = {colours[i].red, colours[i].green, colours[i].blue};
        }
        *plteCountOut = count;
      }
    } else {
      if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
      if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
      if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
      if (bitDepth == 16) png_set_strip_16(png);
      if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
      }
      png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    size_t expected = asIndices ? job.width : job.width * 4u;
    if (rowBytes != expected) png_error(png, "unexpected row layout");
    uint8_t* out = asIndices ? job.indicesOut : job.rgbaOut;
    // Row pointers into the caller's buffer; at most kMaxSide of them.
    static thread_local png_bytep rows[kMaxSide];
    for (png_uint_32 y = 0; y < job.height; ++y) rows[y] = out + y * expected;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
  });
}

// The signature and the header chunk, which holds the size.
constexpr size_t kHeaderChunkEnd = 24;

// True when a picture of w x h has the required size; otherwise `image`
// holds only that size and `error` says what it must be.
bool sizeFits(png_uint_32 w, png_uint_32 h, const PngSize& required, PngImage& image, std::string& error) {
  if (w == static_cast<png_uint_32>(required.width) && h == static_cast<png_uint_32>(required.height))
    return true;
  image = PngImage{};
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(h);
  error = "is " + std::to_string(w) + "x" + std::to_string(h) + ", it must be " + std::to_string(required.width) +
          "x" + std::to_string(required.height);
  return false;
}

// Up to `n` bytes from the start of a file.
bool readFileStart(const std::string& path, size_t n, std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes.resize(n);
  bytes.resize(std::fread(bytes.data(), 1, n, file));
  std::fclose(file);
  return true;
}

}  // namespace

bool decodePng(const std::vector<uint8_t>& bytes, PngImage& image, std::string& error,
               std::optional<PngSize> required) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  DecodeJob job;
  job.reader = {bytes.data(), bytes.size(), 0};
  if (!readHeader(job)) {
    error = job.error.text[0] ? job.error.text : "unreadable PNG";
    return false;
  }
  // The size is refused from the header alone: decoding a large picture
  // only to refuse it costs tens of megabytes.
  if (required && !sizeFits(job.width, job.height, *required, image, error)) return false;
  image = PngImage{};
  image.width = static_cast<int>(job.width);
  image.height = static_cast<int>(job.height);
  size_t pixels = static_cast<size_t>(job.width) * job.height;
  image.rgba.assign(pixels * 4, 0);
  job.rgbaOut = image.rgba.data();
  if (!readPixels(job, false, nullptr, nullptr)) {
    error = job.error.text[0] ? job.error.text : "unreadable PNG";
    return false;
  }
  if (job.isPalette) {
    std::array<std::array<uint8_t, 3>, 256> plte{};
    int count = 0;
    image.indices.assign(pixels, 0);
    job.indicesOut = image.indices.data();
    if (!readPixels(job, true, &plte, &count)) {
      error = job.error.text[0] ? job.error.text : "unreadable PNG";
      return false;
    }
    image.indexed = true;
    image.plte.assign(plte.begin(), plte.begin() + count);
  }
  return true;
}

bool readPng(const std::string& path, PngImage& image, std::string& error, std::optional<PngSize> required) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(pathFromUtf8(path), ec) &&
      std::filesystem::file_size(pathFromUtf8(path), ec) > kMaxFileBytes) {
    error = "file too large for a picture";
    return false;
  }
  // A picture of the wrong size is refused before the rest of the file is
  // read: its size stands in the header chunk, which comes first.
  // Sizes libpng would refuse anyway are left for it to name.
  std::vector<uint8_t> start;
  if (required && std::filesystem::is_regular_file(pathFromUtf8(path), ec) && readFileStart(path, kHeaderChunkEnd, start) &&
      start.size() == kHeaderChunkEnd && png_sig_cmp(start.data(), 0, 8) == 0 &&
      std::memcmp(start.data() + 12, "IHDR", 4) == 0) {
    const png_uint_32 w = png_get_uint_32(start.data() + 16), h = png_get_uint_32(start.data() + 20);
    if (w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && !sizeFits(w, h, *required, image, error))
      return false;
  }
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes, error)) return false;
  return decodePng(bytes, image, error, required);
}
