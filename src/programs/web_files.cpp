#include "programs/web_files.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "game/data/data.h"
#include "game/data/data_io.h"
#include "game/data/format.h"
#include "file_reader.h"

namespace webfiles {

namespace {

constexpr const char* kGamePattern = "*.snp";
constexpr const char* kOverlayPattern = "*.ovl";

bool gameFileName(const std::string& name) { return matchesDosPattern(kGamePattern, name); }

}  // namespace

Verdict judgeAddedFile(const std::string& name, std::span<const uint8_t> bytes) {
  Verdict v;
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  if (matchesDosPattern(kOverlayPattern, name)) {
    // A downloaded overlay may come back renamed ("snaphit (1).ovl").
    v.storedName = overlayFileName();
    v.accepted = acceptedAsOverlay(data, v.why);
    return v;
  }
  if (!gameFileName(name)) {
    v.why = "only game files (.snp) and the overlay (.ovl) can be added";
    return v;
  }
  if (name.size() > static_cast<size_t>(format::kFileNameSize)) {
    v.why = "the game lists file names of at most " + std::to_string(format::kFileNameSize) +
            " characters; rename it";
    return v;
  }
  const auto plain = [](unsigned char c) { return c > ' ' && c < 0x7F && c != '/' && c != '\\'; };
  if (!std::all_of(name.begin(), name.end(), plain)) {
    v.why = "the name holds spaces or characters the game's file list cannot show; rename it";
    return v;
  }
  v.storedName = name;
  v.accepted = acceptedAsGameFile(data, v.why);
  return v;
}

bool storedFileUsable(const std::string& name, std::span<const uint8_t> bytes, std::string& why) {
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  if (name == overlayFileName()) return acceptedAsOverlay(data, why);
  if (gameFileName(name)) return acceptedAsGameFile(data, why);
  return true;
}

}  // namespace webfiles
