#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::span<const uint8_t> bytes, std::string& why) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put == 0 || errno != EINTR) {
      why = std::strerror(put == 0 ? EIO : errno);
      return false;
    }
  }
  return true;
}

bool writeDirectly(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = writeAll(fd, bytes, why);
  if (::close(fd) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  fs::path target = path;
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(target, error))) {
    target = fs::weakly_canonical(target, error);
    if (error) {
      why = error.message();
      return false;
    }
  }
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    why = "it is a folder";
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode)) return writeDirectly(target.string(), bytes, why);

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  // The new file keeps the old one's permissions, or gets the usual ones.
  mode_t mode = 0666;
  if (exists) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  auto failed = [&why] {
    why = std::strerror(errno);
    return false;
  };
  bool ok = ::fchmod(fd, mode) == 0 || failed();
  ok = ok && writeAll(fd, bytes, why);
  ok = ok && (::fsync(fd) == 0 || failed());
  if (::close(fd) != 0 && ok) ok = failed();
  ok = ok && (::rename(temporary.c_str(), target.c_str()) == 0 || failed());
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}
