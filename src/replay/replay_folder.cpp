#include "replay/replay_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// A new file only: O_EXCL refuses any entry of that name, a link included.
bool writeNew(const fs::path& path, const std::string& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = path.string() + ": " + (errno == EEXIST ? std::string("exists already") : std::strerror(errno));
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = ::close(fd) == 0 && done == bytes.size();
  if (!ok) {
    why = path.string() + ": " + std::strerror(errno);
    ::unlink(path.c_str());
  }
  return ok;
}

}  // namespace

ReplayFolder::ReplayFolder(std::string path, const Recording& recording) : path_(std::move(path)) {
  for (const FileSum& f : recording.files) names_.push_back(f.name);
}

ReplayFolder::~ReplayFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::unique_ptr<ReplayFolder> ReplayFolder::make(const std::string& dir, const Recording& recording,
                                                 std::string& why) {
  if (const std::string differs = folderDiffers(dir, recording); !differs.empty()) {
    why = differs;
    return nullptr;
  }
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/snaphit-replay-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    why = "cannot make a folder for the copies (" + pattern + "): " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<ReplayFolder> folder(new ReplayFolder(pattern, recording));
  for (const FileSum& f : recording.files) {
    std::string bytes;
    if (!readAll(fs::path(dir) / f.name, bytes)) {
      why = "cannot read " + f.name;
      return nullptr;
    }
    // The copy is what plays, so it is the copy that must be the recorded file.
    if (static_cast<int64_t>(bytes.size()) != f.size || crc32(bytes.data(), bytes.size()) != f.crc) {
      why = f.name + " is not the recorded file";
      return nullptr;
    }
    if (!writeNew(fs::path(folder->path_) / f.name, bytes, why)) return nullptr;
  }
  return folder;
}

bool ReplayFolder::saveInto(const std::string& results, std::string& why) const {
  std::error_code ec;
  fs::create_directories(results, ec);
  if (ec) {
    why = "cannot make " + results + ": " + ec.message();
    return false;
  }
  for (const std::string& name : names_) {
    std::string bytes;
    if (!readAll(fs::path(path_) / name, bytes)) {
      why = "cannot read the replay's copy of " + name;
      return false;
    }
    if (!writeNew(fs::path(results) / name, bytes, why)) return false;
  }
  return true;
}

std::string resultsRefused(const std::string& results, const Recording& recording) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(results, ec);
  if (status.type() == fs::file_type::not_found) return "";
  if (!fs::is_directory(fs::status(results, ec))) return results + " is not a folder";
  for (const FileSum& f : recording.files)
    if (fs::symlink_status(fs::path(results) / f.name, ec).type() != fs::file_type::not_found)
      return results + " holds " + f.name + " already; the results go only into new files";
  return "";
}

}  // namespace replay
