#include "hosts/common/settings.h"

#ifdef _WIN32
#include <windows.h>

#include "bytes/windows_error.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include "bytes/utf8_path.h"

#include "bytes/durable_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr int kMaxScale = 64;           // far past any desktop; startScale fits it
constexpr std::uintmax_t kMaxBytes = 4096;  // ours is under 100

bool absolute(const char* p) { return p != nullptr && p[0] == '/'; }

void parseFlag(const std::string& v, bool& into) {
  if (v == "yes") into = true;
  else if (v == "no") into = false;
}

}  // namespace

fs::path windowSettingsPath(const char* xdgConfigHome, const char* home) {
  // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
  if (absolute(xdgConfigHome)) return pathFromUtf8(xdgConfigHome) / pathFromUtf8("snaphit") / pathFromUtf8("window.conf");
  if (absolute(home)) return pathFromUtf8(home) / pathFromUtf8(".config") / pathFromUtf8("snaphit") / pathFromUtf8("window.conf");
  return {};
}

WindowSettings parseWindowSettings(const std::string& text) {
  WindowSettings s;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "scale") {
      // Digits only, and few of them: no sign, no overflow.
      if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos)
        continue;
      const int n = std::stoi(value);
      if (n >= 1 && n <= kMaxScale) s.scale = n;
    } else if (key == "fullscreen") {
      parseFlag(value, s.fullScreen);
    } else if (key == "aspect") {
      if (value == "4:3") s.monitorAspect = true;
      else if (value == "square") s.monitorAspect = false;
    }
  }
  return s;
}

std::string formatWindowSettings(const WindowSettings& s) {
  std::string text = "# Snap-Hit's window as it was last left (F10, F11, its size).\n";
  if (s.scale > 0) text += "scale=" + std::to_string(s.scale) + "\n";
  text += std::string("fullscreen=") + (s.fullScreen ? "yes" : "no") + "\n";
  text += std::string("aspect=") + (s.monitorAspect ? "4:3" : "square") + "\n";
  return text;
}

WindowSettings loadWindowSettings(const fs::path& file) {
  std::error_code ec;
  if (file.empty() || !fs::is_regular_file(file, ec)) return {};
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size > kMaxBytes) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return {};
  return parseWindowSettings(text);
}

namespace {

#ifdef _WIN32
constexpr const char* kNoFolder = "Windows names no application data folder (APPDATA)";

bool makeFolder(const fs::path& folder, std::string& why) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) why = utf8Of(folder) + ": " + ec.message();
  return !ec;
}

// `text` whole under a fresh name of our own, flushed, then moved over
// `file` in one step that replaces the old file whole.
bool replaceWith(const fs::path& file, const std::string& text, std::string& why) {
  const fs::path temp = file.wstring() + L"." + pathFromUtf8(randomNameSuffix()).wstring() + L".new";
  HANDLE out = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    why = utf8Of(temp) + ": " + windowsErrorText(GetLastError());
    return false;
  }
  DWORD put = 0;
  const bool written = WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) &&
                       put == text.size() && FlushFileBuffers(out);
  DWORD error = written ? 0 : GetLastError();
  const bool closed = CloseHandle(out);
  if (written && !closed) error = GetLastError();
  if (!written || !closed || !MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    why = utf8Of(file) + ": " + windowsErrorText(error != 0 ? error : GetLastError());
    DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}
#else
constexpr const char* kNoFolder = "neither XDG_CONFIG_HOME nor HOME is an absolute path";

// The folder private to the player; the ones above it as they come.
bool makeFolder(const fs::path& folder, std::string& why) {
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    why = folder.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// `text` whole under a fresh name nobody can guess, made only as a new file
// (never an existing file, never through a symlink, and not to be taken in
// advance), on the disk before it takes the name of `file`.
bool replaceWith(const fs::path& file, const std::string& text, std::string& why) {
  const fs::path temp = file.string() + "." + randomNameSuffix() + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = temp.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written =
      ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  const int writeErrno = written ? 0 : errno == 0 ? EIO : errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), file.c_str()) != 0) {
    why = file.string() + ": " + std::strerror(written ? errno : writeErrno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}
#endif

}  // namespace

bool saveWindowSettings(const fs::path& file, const WindowSettings& settings, std::string& why) {
  if (file.empty()) {
    why = kNoFolder;
    return false;
  }
  const fs::path folder = file.parent_path();
  if (!makeFolder(folder, why) || !replaceWith(file, formatWindowSettings(settings), why)) return false;
  // In place already: a folder that cannot be flushed (its new name not yet
  // on the disk) is said, not undone.
  if (!syncFolder(folder, why)) why = "saved, but not yet on the disk: " + why;
  return true;
}
