#include "replay/replay_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "bytes/utf8_path.h"

namespace replay {

namespace fs = std::filesystem;

namespace {

bool readAll(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return !in.bad();
}

// A new file only, as a recording is made: never over an entry, never
// through a link.
bool writeNew(const fs::path& path, const std::string& bytes, std::string& why) {
  std::FILE* f = createRecordingFile(utf8Of(path), why);
  if (f == nullptr) {
    why = utf8Of(path) + ": " + (errno == EEXIST ? std::string("exists already") : why);
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) {
    why = utf8Of(path) + ": " + std::strerror(errno);
    std::error_code ignored;
    fs::remove(path, ignored);
    return false;
  }
  return true;
}

// A new folder under the system's temporary folder that nobody else may
// write in (0700 on POSIX; the user's own temporary folder on Windows).
std::string newPrivateFolder(std::string& why) {
#ifdef _WIN32
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  std::random_device random;
  for (int attempt = 0; !ec && attempt < 100; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "snaphit-replay-%08x", static_cast<unsigned>(random()));
    if (fs::create_directory(base / pathFromUtf8(name), ec)) return utf8Of(base / pathFromUtf8(name));
  }
  why = "cannot make a folder for the copies in " + utf8Of(base);
  return "";
#else
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/snaphit-replay-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    why = "cannot make a folder for the copies (" + pattern + "): " + std::strerror(errno);
    return "";
  }
  return pattern;
#endif
}

}  // namespace

ReplayFolder::ReplayFolder(std::string path, const Recording& recording) : path_(std::move(path)) {
  for (const FileSum& f : recording.files) names_.push_back(f.name);
}

ReplayFolder::~ReplayFolder() {
  std::error_code ignored;
  fs::remove_all(pathFromUtf8(path_), ignored);
}

std::unique_ptr<ReplayFolder> ReplayFolder::make(const std::string& dir, const Recording& recording,
                                                 std::string& why) {
  if (const std::string differs = folderDiffers(dir, recording); !differs.empty()) {
    why = differs;
    return nullptr;
  }
  const std::string made = newPrivateFolder(why);
  if (made.empty()) return nullptr;
  std::unique_ptr<ReplayFolder> folder(new ReplayFolder(made, recording));
  for (const FileSum& f : recording.files) {
    std::string bytes;
    if (!readAll(pathFromUtf8(dir) / pathFromUtf8(f.name), bytes)) {
      why = "cannot read " + f.name;
      return nullptr;
    }
    // The copy is what plays, so it is the copy that must be the recorded file.
    if (static_cast<int64_t>(bytes.size()) != f.size || crc32(bytes.data(), bytes.size()) != f.crc) {
      why = f.name + " is not the recorded file";
      return nullptr;
    }
    if (!writeNew(pathFromUtf8(folder->path_) / pathFromUtf8(f.name), bytes, why)) return nullptr;
  }
  return folder;
}

bool ReplayFolder::saveInto(const std::string& results, std::string& why) const {
  std::error_code ec;
  fs::create_directories(pathFromUtf8(results), ec);
  if (ec) {
    why = "cannot make " + results + ": " + ec.message();
    return false;
  }
  for (const std::string& name : names_) {
    std::string bytes;
    if (!readAll(pathFromUtf8(path_) / pathFromUtf8(name), bytes)) {
      why = "cannot read the replay's copy of " + name;
      return false;
    }
    if (!writeNew(pathFromUtf8(results) / pathFromUtf8(name), bytes, why)) return false;
  }
  return true;
}

std::string resultsRefused(const std::string& results, const Recording& recording) {
  std::error_code ec;
  const fs::path folder = pathFromUtf8(results);
  if (fs::symlink_status(folder, ec).type() == fs::file_type::not_found) return "";
  if (!fs::is_directory(fs::status(folder, ec))) return results + " is not a folder";
  for (const FileSum& f : recording.files)
    if (fs::symlink_status(folder / pathFromUtf8(f.name), ec).type() != fs::file_type::not_found)
      return results + " holds " + f.name + " already; the results go only into new files";
  return "";
}

}  // namespace replay
