#include "programs/open_game_file.h"

#include <filesystem>
#include <vector>

#include "bytes/utf8_path.h"
#include "file_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameSize = 12, kStemSize = 8;

bool plain(unsigned char c) {
  return c > ' ' && c < 0x7F && std::string_view("\"*/:<>?\\|.").find(static_cast<char>(c)) == std::string_view::npos;
}

bool listedName(const std::string& name) {
  if (name.size() > kNameSize || name.size() < 5) return false;
  const std::string ext = name.substr(name.size() - 4);
  if (ext[0] != '.' || (ext[1] | 0x20) != 's' || (ext[2] | 0x20) != 'n' || (ext[3] | 0x20) != 'p') return false;
  for (size_t i = 0; i + 4 < name.size(); ++i)
    if (!plain(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// The candidates in turn: the name itself when the game lists it, then the
// stem with 1, 2, ...
std::string candidate(const std::string& name, const std::string& stem, int n) {
  if (n == 0) return listedName(name) ? name : stem + ".snp";
  const std::string number = std::to_string(n);
  return stem.substr(0, kStemSize - number.size()) + number + ".snp";
}

}  // namespace

OpenedGame openGameFile(const std::string& file, const std::string& folder) {
  OpenedGame opened;
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readWholeFile(file, bytes, why)) return {{}, file + ": " + why};
  if (!acceptedAsGameFile(bytes, why)) return {{}, file + ": not a game file Snap-Hit plays: " + why};

  const std::string name = utf8Of(pathFromUtf8(file).filename());
  std::string stem;
  for (const unsigned char c : utf8Of(pathFromUtf8(file).stem()))
    if (plain(c) && stem.size() < kStemSize) stem += static_cast<char>(c);
  if (stem.empty()) stem = "game";

  const fs::path dir = pathFromUtf8(folder);
  for (int n = 0; n < 1000; ++n) {
    const std::string into = candidate(name, stem, n);
    const fs::path target = dir / pathFromUtf8(into);
    std::error_code error;
    if (fs::exists(fs::symlink_status(target, error))) {
      std::vector<uint8_t> there;
      if (readWholeFile(utf8Of(target), there, why) && there == bytes) return {into, {}};
      continue;
    }
    // Never over a file: one that appeared meanwhile only costs a name.
    if (fs::copy_file(pathFromUtf8(file), target, fs::copy_options::none, error)) return {into, {}};
    if (!fs::exists(fs::symlink_status(target, error)))
      return {{}, "cannot copy " + file + " into " + folder + ": " + error.message()};
  }
  return {{}, "no free name for " + name + " in " + folder};
}
