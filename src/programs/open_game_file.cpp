#include "programs/open_game_file.h"

#include <filesystem>
#include <vector>

#include "bytes/durable_file.h"
#include "bytes/utf8_path.h"
#include "hosts/common/player_folder.h"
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

  const fs::path dir = pathFromUtf8(folder), source = pathFromUtf8(file);
  for (int n = 0; n < 1000; ++n) {
    const std::string into = candidate(name, stem, n);
    // Copied as the demo files are: never over a file, never half a file.
    if (!folderHolds(dir, into)) {
      std::vector<std::string> problems;
      if (!copyAsNewFile(source, dir, into, problems) || !folderHolds(dir, into))
        return {{}, file + ": " + (problems.empty() ? "could not copy it into " + folder : problems.front())};
    }
    // Taken (by the copy just made, or before): played when it holds these
    // bytes, else the next name.
    std::vector<uint8_t> there;
    if (readWholeFile(utf8Of(dir / pathFromUtf8(into)), there, why) && there == bytes) {
      syncFolder(dir, why);  // the new name on the disk too; the game plays it either way
      return {into, {}};
    }
  }
  return {{}, "no free name for " + name + " in " + folder};
}
