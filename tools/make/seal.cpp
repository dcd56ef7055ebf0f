// Sealing in place: only bytes 3..17 change, so the length stays what the
// check field says.
#include "bytes/utf8_path.h"
#include "make/seal.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/format.h"
#include "game/data/writer.h"
#include "output_file.h"
#include "report.h"

#include <iostream>

namespace {

bool hasGameExtension(const std::string& path) {
  std::string extension = utf8Of(pathFromUtf8(path).extension());
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".snp";
}

int fail(const std::string& path, const std::string& why) {
  report(std::cerr, Severity::kError, path, why);
  return 1;
}

}  // namespace

int runSeal(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(pathFromUtf8(path), error)) return fail(path, "no such file");
  if (!std::filesystem::is_regular_file(pathFromUtf8(path), error)) return fail(path, "not an ordinary file");

  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return fail(path, "cannot open for reading");
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  if (std::ferror(file)) {
    std::fclose(file);
    return fail(path, "read error");
  }

  const bool gameFile = hasGameExtension(path);
  const size_t minimum = gameFile ? format::kMinGameFileSize : format::kMinOverlaySize;
  if (bytes.size() < minimum) {
    std::fclose(file);
    return fail(path, "too short (" + std::to_string(bytes.size()) + " bytes, at least " +
                          std::to_string(minimum) + " needed for " +
                          (gameFile ? "a game file" : "an overlay file") + ")");
  }

  if (gameFile)
    sealGameFile(bytes);
  else
    sealOverlayFile(bytes);
  std::fclose(file);
  // A new copy renamed into place, never the bytes overwritten where they
  // are: a failed or cut write then leaves the file as it was.
  std::string why;
  if (!replaceFile(path, bytes, why)) return fail(path, "cannot write the file: " + why);
  if (!why.empty()) report(std::cerr, Severity::kWarning, path, why);
  return 0;
}
