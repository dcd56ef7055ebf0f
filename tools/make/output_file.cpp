#include "output_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "bytes/durable_file.h"
#include "bytes/utf8_path.h"
#include "bytes/windows_error.h"

namespace fs = std::filesystem;

namespace {

// A symbolic link is written through: `target` becomes the file it names.
bool followLink(fs::path& target, std::string& why) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(target, error))) return true;
  target = fs::weakly_canonical(target, error);
  if (error) why = error.message();
  return !error;
}

}  // namespace

#ifdef _WIN32
// The same rules with Windows' calls: the new file is written whole under a
// fresh name beside the old one, flushed, and moved over it in one step
// (MoveFileEx with replace); names are UTF-8, so the wide calls take them.
namespace {

bool failedWith(std::string& why, DWORD error) {
  why = windowsErrorText(error);
  return false;
}

bool writeAll(HANDLE file, std::span<const uint8_t> bytes, std::string& why) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &put, nullptr)) return failedWith(why, GetLastError());
    if (put == 0) return failedWith(why, ERROR_WRITE_FAULT);
    done += put;
  }
  return true;
}

// A device such as NUL takes the bytes as they come.
bool writeDirectly(const fs::path& path, std::span<const uint8_t> bytes, std::string& why) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failedWith(why, GetLastError());
  bool ok = writeAll(file, bytes, why);
  if (!CloseHandle(file) && ok) ok = failedWith(why, GetLastError());
  return ok;
}

}  // namespace

bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  fs::path target = pathFromUtf8(path);
  if (!followLink(target, why)) return false;
  std::error_code error;
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    why = "it is a folder";
    return false;
  }
  if (exists && !fs::is_regular_file(target, error)) return writeDirectly(target, bytes, why);

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
  fs::path temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    temporary = folder / (L"." + target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) +
                          L"-" + std::to_wstring(attempt) + L".new");
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return failedWith(why, GetLastError());
  }
  if (file == INVALID_HANDLE_VALUE) return failedWith(why, ERROR_FILE_EXISTS);
  bool ok = writeAll(file, bytes, why);
  ok = ok && (FlushFileBuffers(file) || failedWith(why, GetLastError()));
  if (!CloseHandle(file) && ok) ok = failedWith(why, GetLastError());
  ok = ok && (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
              failedWith(why, GetLastError()));
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

#else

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
  if (!followLink(target, why)) return false;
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
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The new name is on the disk only with its folder; the file itself is in
  // place already, so this is only said.
  std::string note;
  if (!syncFolder(folder, note)) why = "written, but its folder could not be flushed to the disk: " + note;
  return true;
}
#endif
