#include "picture_files.h"

#if SNAPHIT_MAKE_JPEG
#include <jpeglib.h>
#endif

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
  picture.fullWidth = job.fullWidth;
  picture.fullHeight = job.fullHeight;
  return true;
#endif
}
