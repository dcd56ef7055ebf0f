// The manifests read from files: the JSON text, and the pictures it names
// looked up beside it (PNG or JPEG). The reading itself is manifest.cpp's,
// which touches no file.
#include <nlohmann/json.hpp>

#include <filesystem>

#include "bytes/utf8_path.h"
#include "file_reader.h"
#include "manifest.h"
#include "picture_files.h"
#include "text_codec.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

json parseJsonFile(const std::string& path, const std::string& name) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!readWholeFile(path, bytes, error)) throw MakeError(name + ": " + error);
  const std::optional<std::string> text = manifestText(bytes, error);
  if (!text) throw MakeError(name + ": " + error);
  try {
    return json::parse(*text);
  } catch (const json::exception& e) {
    throw MakeError(name + ": not valid JSON: " + e.what());
  }
}

}  // namespace

PictureLoader filePictures(const std::string& manifestPath) {
  const fs::path folder = pathFromUtf8(manifestPath).parent_path();
  return [folder](const std::string& rel, std::optional<PngSize> required, AnyPicture& picture,
                  std::string& error) {
    const fs::path full = folder / pathFromUtf8(rel);
    std::error_code ec;
    if (!fs::exists(full, ec)) {
      error = "no such file" + (folder.empty() ? std::string()
                                               : " in " + utf8Of(folder) +
                                                     " (paths are relative to the manifest's folder)");
      return false;
    }
    if (!required) return readAnyPicture(utf8Of(full), picture, error);
    picture = AnyPicture{};
    if (isJpeg(utf8Of(full))) {
      if (!readAnyPicture(utf8Of(full), picture, error)) return false;
      if (picture.image.width == required->width && picture.image.height == required->height) return true;
      error = "is " + std::to_string(picture.fullWidth) + "x" + std::to_string(picture.fullHeight) +
              ", it must be " + std::to_string(required->width) + "x" + std::to_string(required->height);
      return false;
    }
    if (!readPng(utf8Of(full), picture.image, error, required)) return false;
    picture.fullWidth = picture.image.width;
    picture.fullHeight = picture.image.height;
    return true;
  };
}

GameSource readGameManifest(const std::string& path, std::vector<std::string>& warnings,
                            const ManifestOptions& options, ManifestLayout* layout) {
  const PictureLoader pictures = filePictures(path);
  return readGameManifest(parseJsonFile(path, path), path, pictures, warnings, options, layout);
}

OverlaySource readOverlayManifest(const std::string& path, std::vector<std::string>& warnings) {
  return readOverlayManifest(parseJsonFile(path, path), path, filePictures(path), warnings);
}
