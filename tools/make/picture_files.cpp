#include "picture_files.h"

#if SNAPHIT_MAKE_JPEG
#include <jpeglib.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include "bytes/utf8_path.h"
#include "file_reader.h"

namespace {

bool startsLikeJpeg(const std::vector<uint8_t>& b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

#if SNAPHIT_MAKE_JPEG
constexpr int kMaxJpegSide = 16384;
constexpr uintmax_t kMaxJpegBytes = 64u << 20;
// A photograph is decoded no larger than needed to average it down well:
// halving while both sides stay at least this many pixels.
constexpr unsigned kEnoughWidth = 1600, kEnoughHeight = 1200;
constexpr uint64_t kMostDecodedPixels = 16u << 20;

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX] = {};
};

void onJpegError(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, e->text);
  std::longjmp(e->jump, 1);
}

void ignoreJpegMessage(j_common_ptr) {}

// Everything with a destructor lives outside the setjmp frame.
struct JpegJob {
  const std::vector<uint8_t>* bytes;
  JpegErrors errors;
  jpeg_decompress_struct info;
  int fullWidth = 0, fullHeight = 0;
  std::vector<uint8_t>* rgb = nullptr;  // sized inside, once the header is read
  int width = 0, height = 0;
  bool tooLarge = false;
};

bool decodeJpeg(JpegJob& job) {
  job.info.err = jpeg_std_error(&job.errors.base);
  job.errors.base.error_exit = onJpegError;
  job.errors.base.output_message = ignoreJpegMessage;
  if (setjmp(job.errors.jump)) {
    jpeg_destroy_decompress(&job.info);
    return false;
  }
  jpeg_create_decompress(&job.info);
  jpeg_mem_src(&job.info, job.bytes->data(), static_cast<unsigned long>(job.bytes->size()));
  jpeg_read_header(&job.info, TRUE);
  job.fullWidth = static_cast<int>(job.info.image_width);
  job.fullHeight = static_cast<int>(job.info.image_height);
  if (job.fullWidth > kMaxJpegSide || job.fullHeight > kMaxJpegSide) {
    job.tooLarge = true;
    jpeg_destroy_decompress(&job.info);
    return false;
  }
  job.info.out_color_space = JCS_RGB;
  job.info.scale_num = 1;
  job.info.scale_denom = 1;
  while (job.info.scale_denom < 8 && job.info.image_width / (job.info.scale_denom * 2) >= kEnoughWidth &&
         job.info.image_height / (job.info.scale_denom * 2) >= kEnoughHeight)
    job.info.scale_denom *= 2;
  // And never more pixels than a picture needs to be averaged well.
  while (job.info.scale_denom < 8 && uint64_t{job.info.image_width / job.info.scale_denom} *
                                             (job.info.image_height / job.info.scale_denom) > kMostDecodedPixels)
    job.info.scale_denom *= 2;
  jpeg_start_decompress(&job.info);
  job.width = static_cast<int>(job.info.output_width);
  job.height = static_cast<int>(job.info.output_height);
  job.rgb->resize(static_cast<size_t>(job.width) * job.height * 3);
  while (job.info.output_scanline < job.info.output_height) {
    JSAMPROW row = job.rgb->data() + static_cast<size_t>(job.info.output_scanline) * job.width * 3;
    jpeg_read_scanlines(&job.info, &row, 1);
  }
  jpeg_finish_decompress(&job.info);
  jpeg_destroy_decompress(&job.info);
  return true;
}

#endif

}  // namespace

int jpegOrientation(std::span<const uint8_t> b) {
  size_t at = 2;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    const uint8_t marker = b[at + 1];
    const size_t length = (size_t{b[at + 2]} << 8) | b[at + 3];
    if (marker == 0xDA || length < 2 || at + 2 + length > b.size()) break;  // the picture's data: no more headers
    const size_t body = at + 4, end = at + 2 + length;
    if (marker == 0xE1 && end - body >= 14 && std::equal(b.begin() + body, b.begin() + body + 6, "Exif\0\0")) {
      const size_t tiff = body + 6;
      const bool little = b[tiff] == 'I';
      auto u16 = [&](size_t p) -> unsigned { return p + 2 > end ? 0 : little ? b[p] | b[p + 1] << 8 : b[p] << 8 | b[p + 1]; };
      auto u32 = [&](size_t p) -> size_t {
        return p + 4 > end ? 0 : little ? u16(p) | size_t{u16(p + 2)} << 16 : size_t{u16(p)} << 16 | u16(p + 2);
      };
      const size_t ifd = tiff + u32(tiff + 4);
      if (ifd + 2 > end || ifd < tiff + 8) return 1;
      const unsigned count = u16(ifd);
      for (unsigned i = 0; i < count && ifd + 2 + 12 * (i + 1) <= end; ++i) {
        const size_t entry = ifd + 2 + 12 * i;
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
          const unsigned v = u16(entry + 8);
          return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
        }
      }
      return 1;
    }
    at = end;
  }
  return 1;
}

void orient(PngImage& image, int orientation) {
  if (orientation == 1) return;
  const int w = image.width, h = image.height;
  const bool turned = orientation >= 5;
  const int ow = turned ? h : w, oh = turned ? w : h;
  std::vector<uint8_t> out(image.rgba.size());
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = y, sy = h - 1 - x; break;
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;
        case 8: sx = w - 1 - y, sy = x; break;
      }
      std::copy_n(&image.rgba[(static_cast<size_t>(sy) * w + sx) * 4], 4, &out[(static_cast<size_t>(y) * ow + x) * 4]);
    }
  image.rgba = std::move(out);
  image.width = ow;
  image.height = oh;
}

bool isJpeg(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(pathFromUtf8(path), ec)) return false;  // never opens a FIFO
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::vector<uint8_t> start(3);
  start.resize(std::fread(start.data(), 1, start.size(), file));
  std::fclose(file);
  return startsLikeJpeg(start);
}

bool readAnyPicture(const std::string& path, AnyPicture& picture, std::string& error) {
  picture = AnyPicture{};
  if (!isJpeg(path)) {
    if (!readPng(path, picture.image, error)) {
      if (error == "not a PNG file") error = "neither a PNG nor a JPEG file";
      return false;
    }
    picture.fullWidth = picture.image.width;
    picture.fullHeight = picture.image.height;
    return true;
  }
#if !SNAPHIT_MAKE_JPEG
  error = "a JPEG, which this build of snaphit-make cannot read: save it as a PNG";
  return false;
#else
  std::error_code ec;
  if (std::filesystem::file_size(pathFromUtf8(path), ec) > kMaxJpegBytes) {
    error = "file too large for a picture";
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes, error)) return false;
  std::vector<uint8_t> rgb;
  JpegJob job{};
  job.bytes = &bytes;
  job.rgb = &rgb;
  if (!decodeJpeg(job)) {
    error = job.tooLarge ? "is " + std::to_string(job.fullWidth) + "x" + std::to_string(job.fullHeight) +
                               ", larger than the " + std::to_string(kMaxJpegSide) + " pixels a side a JPEG may have"
                         : std::string("unreadable JPEG: ") + job.errors.text;
    return false;
  }
  PngImage& image = picture.image;
  image.width = job.width;
  image.height = job.height;
  image.rgba.resize(static_cast<size_t>(job.width) * job.height * 4);
  for (size_t i = 0, n = static_cast<size_t>(job.width) * job.height; i < n; ++i) {
    image.rgba[i * 4 + 0] = rgb[i * 3 + 0];
    image.rgba[i * 4 + 1] = rgb[i * 3 + 1];
    image.rgba[i * 4 + 2] = rgb[i * 3 + 2];
    image.rgba[i * 4 + 3] = 255;
  }
  // As the photograph is seen (a phone held upright), as browsers show it.
  const int orientation = jpegOrientation(bytes);
  orient(image, orientation);
  picture.fullWidth = orientation >= 5 ? job.fullHeight : job.fullWidth;
  picture.fullHeight = orientation >= 5 ? job.fullWidth : job.fullHeight;
  return true;
#endif
}
