#include "hosts/common/player_folder.h"

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <string>

#include "bytes/durable_file.h"
#include "bytes/utf8_path.h"
#include "bytes/windows_error.h"

namespace fs = std::filesystem;

namespace {

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool anyEntry(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The folder holds `name` in any letter case (the game finds its files so,
// SNAPHIT.OVL from a DOS disk included), as any kind of entry.
bool holds(const fs::path& folder, const std::string& name) {
  if (anyEntry(folder / pathFromUtf8(name))) return true;
  const std::string want = lower(name);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (lower(utf8Of(it->path().filename())) == want) return true;
  return false;
}

bool makeFolder(const fs::path& folder, std::string& why) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
#ifdef _WIN32
  fs::create_directories(folder, ec);
  if (ec) why = ec.message();
#else
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
  // The folder itself is private, as the base-directory rules ask of folders
  // made for a user.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) why = std::strerror(errno);
#endif
  return fs::is_directory(folder, ec);
}

#ifdef _WIN32
// The copy under `temp`, writable (a read-only demo file's attribute cleared).
bool copyTo(const fs::path& source, const fs::path& temp, std::string& why) {
  if (!CopyFileW(source.c_str(), temp.c_str(), TRUE)) {
    why = windowsErrorText(GetLastError());
    return false;
  }
  const DWORD attributes = GetFileAttributesW(temp.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    SetFileAttributesW(temp.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  // On the disk before it takes the game file's name: a copy cut short by a
  // power cut would be kept and never copied again.
  HANDLE copy = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool flushed = copy != INVALID_HANDLE_VALUE && FlushFileBuffers(copy);
  if (!flushed) why = windowsErrorText(GetLastError());
  if (copy != INVALID_HANDLE_VALUE) CloseHandle(copy);
  return flushed;
}

// A move that fails when the name exists: it never replaces a file.
void putInPlace(const fs::path& temp, const fs::path& target, const fs::path&, const std::string&) {
  MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
}

// True when `temp` is gone (or was never made).
bool removeTemp(const fs::path& temp, std::string& why) {
  if (DeleteFileW(temp.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return true;
  why = windowsErrorText(GetLastError());
  return false;
}

std::string tempName(const std::string& name) {
  return "." + name + "." + std::to_string(GetCurrentProcessId()) + "." + randomNameSuffix() + ".new";
}
#else
// The whole of `source`, read with plain calls (a stream would throw on a
// read error); false with the reason.
bool readAll(const fs::path& source, std::string& bytes, struct stat& info, std::string& why) {
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      bytes.append(chunk, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      why = std::strerror(errno);
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

// The copy under `temp`, with the demo file's permissions as cp gives them
// (less the umask) and writable by its owner, on the disk before it takes
// the game file's name (a copy cut short by a power cut would be kept and
// never copied again).
bool copyTo(const fs::path& source, const fs::path& temp, std::string& why) {
  std::string bytes;
  struct stat info {};
  if (!readAll(source, bytes, info, why)) return false;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 0777);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0)
      done += static_cast<size_t>(put);
    else if (put == 0 || errno != EINTR)
      ok = false, errno = put == 0 ? EIO : errno;
  }
  struct stat made {};
  ok = ok && ::fstat(fd, &made) == 0 && ::fchmod(fd, (made.st_mode & 07777) | S_IWUSR) == 0 && ::fsync(fd) == 0;
  if (!ok) why = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

// A link never replaces an existing name; on a file system without hard
// links, a rename once the name is still free.
void putInPlace(const fs::path& temp, const fs::path& target, const fs::path& folder, const std::string& name) {
  if (::link(temp.c_str(), target.c_str()) == 0 || holds(folder, name)) return;
  ::rename(temp.c_str(), target.c_str());
}

// True when `temp` is gone (or was never made).
bool removeTemp(const fs::path& temp, std::string& why) {
  if (::unlink(temp.c_str()) == 0 || errno == ENOENT) return true;
  why = std::strerror(errno);
  return false;
}

// Not to be guessed: a name known in advance could be taken by a planted
// link, and the copy (made only as a new file) would then fail.
std::string tempName(const std::string& name) {
  return "." + name + "." + std::to_string(::getpid()) + "." + randomNameSuffix() + ".new";
}
#endif

}  // namespace

bool folderHolds(const fs::path& folder, const std::string& name) { return holds(folder, name); }

bool copyAsNewFile(const fs::path& source, const fs::path& folder, const std::string& name,
                   std::vector<std::string>& problems) {
  const fs::path temp = folder / pathFromUtf8(tempName(name));
  const fs::path target = folder / pathFromUtf8(name);
  std::string why;
  const bool made = copyTo(source, temp, why);
  if (made) putInPlace(temp, target, folder, name);
  std::string left;
  if (!removeTemp(temp, left)) problems.push_back("could not remove " + utf8Of(temp) + ": " + left);
  if (!made) problems.push_back("could not copy " + name + " into " + utf8Of(folder) + (why.empty() ? "" : ": " + why));
  return made;
}

SeedReport seedPlayerFolder(const fs::path& demo, const fs::path& folder) {
  SeedReport report;
  std::string why;
  report.folderReady = makeFolder(folder, why);
  if (!report.folderReady) {
    report.problems.push_back("cannot make the folder " + utf8Of(folder) + (why.empty() ? "" : ": " + why));
    return report;
  }
  std::error_code ec;
  if (!fs::is_directory(demo, ec)) {
    report.problems.push_back("no demo files at " + utf8Of(demo));
    return report;
  }
  // A folder or an entry that cannot be read is said: the copies it keeps
  // from the player would otherwise go missing in silence.
  std::vector<fs::path> sources;
  fs::directory_iterator it(demo, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError))
      sources.push_back(it->path());
    else if (typeError)
      report.problems.push_back("could not copy " + utf8Of(it->path().filename()) + " into " + utf8Of(folder) +
                                ": " + typeError.message());
  }
  if (ec) report.problems.push_back("cannot read the demo folder " + utf8Of(demo) + ": " + ec.message());
  std::sort(sources.begin(), sources.end());
  bool copied = false;
  for (const fs::path& source : sources) {
    const std::string name = utf8Of(source.filename());
    if (holds(folder, name)) continue;
    std::vector<std::string> problems;
    copied = copyAsNewFile(source, folder, name, problems) || copied;
    if (!holds(folder, name) && problems.empty())
      problems.push_back("could not copy " + name + " into " + utf8Of(folder));
    report.problems.insert(report.problems.end(), problems.begin(), problems.end());
  }
  // The new names are on the disk only with the folder.
  if (copied && !syncFolder(folder, why)) report.problems.push_back("the copies may not be on the disk yet: " + why);
  return report;
}

#ifdef _WIN32
fs::path windowsPlayerFolder() {
  PWSTR roaming = nullptr;
  fs::path folder;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) == S_OK && roaming != nullptr)
    folder = fs::path(roaming) / L"snaphit";
  CoTaskMemFree(roaming);
  if (folder.empty()) {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData != nullptr && *appData != L'\0') folder = fs::path(appData) / L"snaphit";
  }
  return folder;
}

fs::path programFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return fs::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}
#endif
