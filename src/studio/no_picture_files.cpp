// The studio page decodes and encodes pictures itself (the browser reads
// PNG and JPEG, the page writes the project's PNGs), so the authoring
// tool's picture files are not built into it. These stand in for them: a
// picture the page did not hand in is one the studio does not have.
#include "picture_files.h"
#include "png/png_write.h"
#include "png_io.h"

namespace {
constexpr const char* kNoFiles = "the studio reads no picture files, only the pictures added to it";
}

bool readPng(const std::string&, PngImage&, std::string& error, std::optional<PngSize>) {
  error = kNoFiles;
  return false;
}
bool decodePng(const std::vector<uint8_t>&, PngImage&, std::string& error, std::optional<PngSize>) {
  error = kNoFiles;
  return false;
}
bool readAnyPicture(const std::string&, AnyPicture&, std::string& error) {
  error = kNoFiles;
  return false;
}
bool isJpeg(const std::string&) { return false; }

bool writeIndexedPng(const std::string&, int, int, std::span<const uint8_t>, const PngColours&, PngPacking,
                     std::string* error) {
  if (error) *error = kNoFiles;
  return false;
}
bool writeIndexedPng(const std::string&, std::span<const uint8_t, 320 * 200>, const PngColours&) { return false; }
bool writeRgbPng(const std::string&, std::span<const uint8_t>, int, int, std::string* error) {
  if (error) *error = kNoFiles;
  return false;
}
