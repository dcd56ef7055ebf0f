// The small file operations of the data subsystem: directory search, file
// length, block reads and in-place writes, and the record sort.
//
// - Only ordinary files count; directories never match.
// - The directory search returns names sorted byte by byte: readdir's order
//   differs between file systems, and a run must be the same everywhere.
// - A name that would not fit the 12-character file-name field is skipped,
//   never cut, so a cut name can never reach another file.
// - Files are opened read-only for reading, so a read-only game file stays
//   playable; only writeFileAt opens for writing, and never creates,
//   truncates or lengthens a file.
// - Every open of a data file goes through openChecked: only a regular file
//   is used, and the open never waits (a FIFO or a device under a data
//   file's name would otherwise hang the game in open or read).
// - A write reaches only the file that was read under that name: the write
//   opens without following a symbolic link and goes ahead only when the
//   file is still the same one (device, inode) with the same length and
//   modification time as at its last read. The inode alone would miss a
//   file copied over in place or a number reused after a delete; what was
//   read (the table's place among others) holds only for that file.
// - Names lie on the machine's drive (onDrive), the folder the host mounted
//   as the program's current directory.
// - The overlay is found like the game files, without regard to case (a
//   copy from a DOS disk is SNAPHIT.OVL); every reader and the all-time
//   table write go through the one lookup so they always use the same file.
// - On Windows the same rules hold with its own calls: the identity is the
//   volume's serial number and the file's index on it, a regular file is a
//   disk file that is no folder, the write refuses a symbolic link or a
//   junction in the file's place, and names are UTF-8 (the wide calls).
#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include "game/data/data.h"
#include "game/data/data_io.h"
#include "bytes/utf8_path.h"
#include "bytes/windows_error.h"
#include "game/data/records.h"
#include "bytes/little_endian.h"
#include "machine/feed_watch.h"
#include "machine/platform.h"
#include "machine/trace.h"
#include "game/shell/game_state.h"

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// '*' and '?' wildcards over one part (base or extension) of a name.
bool matchPart(const std::string& pattern, size_t p, const std::string& text, size_t t) {
  while (p < pattern.size()) {
    if (pattern[p] == '*') {
      for (size_t skip = t; skip <= text.size(); ++skip)
        if (matchPart(pattern, p + 1, text, skip)) return true;
      return false;
    }
    if (t >= text.size()) return false;
    if (pattern[p] != '?' && upper(pattern[p]) != upper(text[t])) return false;
    ++p, ++t;
  }
  return t == text.size();
}

void splitName(const std::string& name, std::string& base, std::string& extension) {
  const size_t dot = name.rfind('.');
  base = dot == std::string::npos ? name : name.substr(0, dot);
  extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Directory part of a pattern ("" for the current directory) and its name part.
void splitPattern(const std::string& pattern, std::string& directory, std::string& namePattern) {
  const size_t slash = pattern.rfind('/');
  directory = slash == std::string::npos ? std::string(".") : pattern.substr(0, slash + 1);
  namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
}

std::vector<std::string> matchingNames(const std::string& pattern) {
  std::vector<std::string> names;
  std::string directory, namePattern;
  splitPattern(pattern, directory, namePattern);
  std::error_code error;
  std::filesystem::directory_iterator it(pathFromUtf8(onDrive(directory)), error), end;
  for (; !error && it != end; it.increment(error)) {
    const std::string name = utf8Of(it->path().filename());
    if (name.size() > format::kFileNameSize) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (matchesDosPattern(namePattern, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

#ifdef _WIN32
// What a data file was when it was last read or written: the volume and the
// file's index on it stand for the device and the inode.
struct FileIdentity {
  DWORD volume;
  DWORD indexHigh, indexLow;
  uint64_t size;
  uint64_t modified;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
          (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
          (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime};
}

// Keyed by the absolute name, so a file of the same name in another folder
// is another file.
std::map<std::string, FileIdentity>& lastSeen() {
  static std::map<std::string, FileIdentity> seen;
  return seen;
}

std::string absoluteName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(pathFromUtf8(path), error);
  return error ? path : utf8Of(full);
}

enum class Access { kQuery, kRead, kWrite };

// An open handle of the regular file `path`, or INVALID_HANDLE_VALUE with
// the reason. Reads follow a link as POSIX open does; a write opens the name
// itself and refuses a symbolic link or a junction there (other reparse
// points, such as a synced cloud file, are ordinary files to the player).
HANDLE openChecked(const std::string& path, Access access, FileIdentity& identity, std::string& why) {
  const std::wstring wide = pathFromUtf8(path).wstring();
  const DWORD rights = access == Access::kWrite  ? GENERIC_READ | GENERIC_WRITE
                       : access == Access::kRead ? GENERIC_READ
                                                 : FILE_READ_ATTRIBUTES;
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  auto open = [&](DWORD flags) {
    return CreateFileW(wide.c_str(), rights, share, nullptr, OPEN_EXISTING, flags, nullptr);
  };
  HANDLE file = open(access == Access::kWrite ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  if (file == INVALID_HANDLE_VALUE) {
    why = windowsErrorText(GetLastError());
    return file;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  auto regular = [&] {
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  };
  bool ok = regular();
  if (ok && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    const bool known = GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag);
    if (!known || tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT) {
      CloseHandle(file);
      why = "it is a symbolic link";
      return INVALID_HANDLE_VALUE;
    }
    CloseHandle(file);
    file = open(0);
    if (file == INVALID_HANDLE_VALUE) {
      why = windowsErrorText(GetLastError());
      return file;
    }
    ok = regular();
  }
  if (!ok) {
    why = "it is not a regular file";
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  // Windows refuses the write access itself; said here too, for file
  // systems (and Wine run as root) that would let it through.
  if (access == Access::kWrite && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    why = "it is read-only";
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  identity = identityOf(info);
  return file;
}

#else
// What a data file was when it was last read or written.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileIdentity identityOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// Keyed by the absolute name, so a file of the same name in another folder
// is another file.
std::map<std::string, FileIdentity>& lastSeen() {
  static std::map<std::string, FileIdentity> seen;
  return seen;
}

std::string absoluteName(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? path : (here / path).string();
}

// An open descriptor of the regular file `path`, or -1 with the reason.
int openChecked(const std::string& path, int flags, struct stat& info, std::string& why) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "it is not a regular file";
    ::close(fd);
    return -1;
  }
  return fd;
}


#endif

// One positioned write or read of the whole range (a file system may split
// it: the loop takes the rest); 0 or the error, with the bytes moved in
// `done`.
#ifdef _WIN32
using FileHandle = HANDLE;
using IoError = DWORD;
std::string errorText(IoError e) { return windowsErrorText(e); }
IoError transfer(HANDLE file, bool write, int64_t offset, uint8_t* data, size_t size, size_t& done) {
  done = 0;
  while (done < size) {
    const uint64_t at = static_cast<uint64_t>(offset) + done;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD moved = 0;
    const BOOL ok = write ? WriteFile(file, data + done, chunk, &moved, &place)
                          : ReadFile(file, data + done, chunk, &moved, &place);
    if (!ok) return GetLastError();
    if (moved == 0) return write ? ERROR_WRITE_FAULT : ERROR_HANDLE_EOF;
    done += moved;
  }
  return 0;
}
IoError flushToDisk(HANDLE file) { return FlushFileBuffers(file) ? 0 : GetLastError(); }
#else
using FileHandle = int;
using IoError = int;
std::string errorText(IoError e) { return std::strerror(e); }
IoError transfer(int fd, bool write, int64_t offset, uint8_t* data, size_t size, size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t moved = write ? ::pwrite(fd, data + done, size - done, offset + done)
                                : ::pread(fd, data + done, size - done, offset + done);
    if (moved > 0)
      done += static_cast<size_t>(moved);
    else if (moved == 0)
      return EIO;
    else if (errno != EINTR)
      return errno;
  }
  return 0;
}
IoError flushToDisk(int fd) { return ::fdatasync(fd) == 0 ? 0 : errno; }
#endif

// Writes `bytes` at `offset` so that the range ends as its old bytes or its
// new ones, never a mix: the old bytes are read first, and a write or a
// flush that fails puts them back (a short write followed by an error would
// otherwise leave half of each). The new bytes count as saved only once they
// are on the disk.
bool putOldOrNew(FileHandle file, int64_t offset, std::span<const uint8_t> bytes, std::string& why) {
  std::vector<uint8_t> old(bytes.size());
  size_t done = 0;
  if (const IoError e = transfer(file, false, offset, old.data(), old.size(), done)) {
    why = errorText(e);
    return false;
  }
  std::vector<uint8_t> fresh(bytes.begin(), bytes.end());
  IoError e = transfer(file, true, offset, fresh.data(), fresh.size(), done);
  // After a flush that failed, any of the bytes may be new.
  if (e == 0 && (e = flushToDisk(file)) != 0) done = bytes.size();
  if (e == 0) return true;
  why = errorText(e);
  // Only what was written needs its old bytes back.
  size_t undone = 0;
  if (done > 0 && (transfer(file, true, offset, old.data(), done, undone) != 0 || flushToDisk(file) != 0))
    why += "; the old scores could not be put back, so the table there may be damaged";
  return false;
}

}  // namespace

std::FILE* openDataFile(const std::string& name, std::string* whyNot) {
  std::string why = "no such file";
  const std::string path = onDrive(trimmedName(name));
  auto fail = [&] {
    if (whyNot) *whyNot = why;
    return nullptr;
  };
  if (path.empty()) return fail();
#ifdef _WIN32
  FileIdentity identity{};
  HANDLE handle = openChecked(path, Access::kRead, identity, why);
  if (handle == INVALID_HANDLE_VALUE) return fail();
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    why = std::strerror(errno);
    CloseHandle(handle);
    return fail();
  }
  std::FILE* file = _fdopen(fd, "rb");
  if (!file) {
    why = std::strerror(errno);
    _close(fd);
    return fail();
  }
  lastSeen()[absoluteName(path)] = identity;
  return file;
#else
  struct stat info {};
  const int fd = openChecked(path, O_RDONLY, info, why);
  if (fd < 0) return fail();
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    why = std::strerror(errno);
    ::close(fd);
    return fail();
  }
  lastSeen()[absoluteName(path)] = identityOf(info);
  return file;
#endif
}

std::string trimmedName(const std::string& name) {
  const size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

bool matchesDosPattern(const std::string& pattern, const std::string& name) {
  std::string patternBase, patternExtension, base, extension;
  splitName(pattern, patternBase, patternExtension);
  splitName(name, base, extension);
  return matchPart(patternBase, 0, base, 0) && matchPart(patternExtension, 0, extension, 0);
}

int32_t fileSize(const std::string& name) {
  const std::string path = onDrive(trimmedName(name));
  if (path.empty()) return -1;
#ifdef _WIN32
  FileIdentity identity{};
  std::string why;
  HANDLE handle = openChecked(path, Access::kQuery, identity, why);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  CloseHandle(handle);
  const uint64_t size = identity.size;
#else
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const int64_t size = info.st_size;
#endif
  // Lengths beyond 32 bits cannot be a data file; they fail every check.
  return static_cast<int32_t>(std::min<uint64_t>(size, std::numeric_limits<int32_t>::max()));
}

int16_t countMatchingFiles(const std::string& pattern) {
  const size_t count = matchingNames(pattern).size();
  return static_cast<int16_t>(std::min<size_t>(count, std::numeric_limits<int16_t>::max()));
}

void listMatchingFiles(const std::string& pattern, std::vector<std::string>& names) {
  // Slots 1.. of a list the caller sized; a directory that grew since the
  // count does not overrun it, one that shrank leaves slots empty.
  const std::vector<std::string> found = matchingNames(pattern);
  for (size_t i = 0; i < found.size() && i + 1 < names.size(); ++i) {
    names[i + 1] = found[i];
    names[i + 1].resize(format::kFileNameSize, ' ');
  }
}

std::string overlayFileName() {
  const std::vector<std::string> found = matchingNames(gs.dataDir + format::kOverlayName);
  // Several spellings side by side (only on a case-sensitive disk): the
  // exact one, else the first in byte order, so every lookup agrees.
  if (found.empty() || std::find(found.begin(), found.end(), format::kOverlayName) != found.end())
    return gs.dataDir + format::kOverlayName;
  return gs.dataDir + found.front();
}

bool readBlock(std::FILE* file, std::span<uint8_t> destination) {
  if (!file) return false;
  size_t done = 0;
  while (done < destination.size()) {
    const size_t got = std::fread(destination.data() + done, 1, destination.size() - done, file);
    if (got == 0) break;
    done += got;
  }
  // The end of the file is a short read; an error of the read itself is not.
  return !std::ferror(file);
}

void sortByKey(std::span<uint8_t> records, int count, int recordSize, int keyOffset, int keySize) {
  if (count <= 1 || recordSize <= 0 || keyOffset < 0 || keySize <= 0 ||
      keyOffset + keySize > recordSize)
    return;
  count = static_cast<int>(std::min<size_t>(count, records.size() / recordSize));
  std::vector<std::vector<uint8_t>> rows(count);
  for (int i = 0; i < count; ++i)
    rows[i].assign(records.begin() + i * recordSize, records.begin() + (i + 1) * recordSize);
  auto folded = [](uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; };
  // Stable, so entries with equal titles keep the order of the scan.
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    for (int k = keyOffset; k < keyOffset + keySize; ++k)
      if (folded(a[k]) != folded(b[k])) return folded(a[k]) < folded(b[k]);
    return false;
  });
  for (int i = 0; i < count; ++i) std::copy(rows[i].begin(), rows[i].end(), records.begin() + i * recordSize);
}

bool writeFileAt(const std::string& name, int64_t offset, std::span<const uint8_t> bytes,
                 std::string* why) {
  std::string reason;
  const bool ok = [&] {
    const std::string path = onDrive(trimmedName(name));
    if (path.empty() || offset < 0) {
      reason = "no such place in the file";
      return false;
    }
    // A recorder takes the file's sum as it was before the game changes it.
    if (FeedWatcher* w = feedWatcher()) w->fileWriting(path);
#ifdef _WIN32
    FileIdentity info{};
    HANDLE file = openChecked(path, Access::kWrite, info, reason);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::string key = absoluteName(path);
    const auto seen = lastSeen().find(key);
    bool written = false;
    if (seen != lastSeen().end() && !(seen->second == info)) {
      reason = "it has been replaced or changed since it was read";
    } else if (static_cast<uint64_t>(offset) + bytes.size() > info.size) {
      // Never lengthen a file: its check field depends on its length.
      reason = "the write would reach past the end of the file";
    } else {
      written = putOldOrNew(file, offset, bytes, reason);
      // Still the file that was read, changed only by this write (or put
      // back), so a later save may go ahead.
      BY_HANDLE_FILE_INFORMATION after{};
      if (GetFileInformationByHandle(file, &after)) lastSeen()[key] = identityOf(after);
    }
    // The bytes were flushed to the disk already; a close that fails after
    // that changes nothing of them.
    CloseHandle(file);
#else
    struct stat info {};
    // O_NOFOLLOW: a link put in the file's place is refused, never followed.
    const int fd = openChecked(path, O_RDWR | O_NOFOLLOW, info, reason);
    if (fd < 0) return false;
    const std::string key = absoluteName(path);
    const auto seen = lastSeen().find(key);
    bool written = false;
    if (seen != lastSeen().end() && !(seen->second == identityOf(info))) {
      reason = "it has been replaced or changed since it was read";
    } else if (offset + static_cast<int64_t>(bytes.size()) > info.st_size) {
      // Never lengthen a file: its check field depends on its length.
      reason = "the write would reach past the end of the file";
    } else {
      written = putOldOrNew(fd, offset, bytes, reason);
      // Still the file that was read, changed only by this write (or put
      // back), so a later save may go ahead.
      struct stat after {};
      if (::fstat(fd, &after) == 0) lastSeen()[key] = identityOf(after);
    }
    // The bytes were flushed to the disk already; a close that fails after
    // that changes nothing of them.
    ::close(fd);
#endif
    return written;
  }();
  if (ok && traceSink()) traceSink()->write(trimmedName(name), offset, static_cast<int64_t>(bytes.size()));
  if (!ok && why) *why = reason;
  return ok;
}

// --- DataFile ----------------------------------------------------------------

DataFile::DataFile(const std::string& name) {
  const std::string path = trimmedName(name);
  file_ = openDataFile(path, &why_);
  if (!file_) failed_ = true;
}

DataFile::~DataFile() {
  if (file_) std::fclose(file_);
}

void DataFile::readAt(int64_t offset, std::span<uint8_t> destination) {
  std::fill(destination.begin(), destination.end(), 0);
  if (!file_) return;
  // A nonsense position names no bytes of the file: zeros, not a failure.
  if (offset < 0 || offset > std::numeric_limits<long>::max()) return;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 || !readBlock(file_, destination)) {
    if (!failed_) why_ = std::strerror(errno);
    failed_ = true;
    std::fill(destination.begin(), destination.end(), 0);
  }
}

int16_t DataFile::int16At(int64_t offset) {
  uint8_t bytes[2];
  readAt(offset, bytes);
  return le::int16(bytes);
}

int32_t DataFile::int32At(int64_t offset) {
  uint8_t bytes[4];
  readAt(offset, bytes);
  return le::int32(bytes);
}

std::vector<uint8_t> DataFile::bytesAt(int64_t offset, size_t size) {
  std::vector<uint8_t> bytes(size);
  readAt(offset, bytes);
  return bytes;
}

void DataFile::blockAt(int64_t offset, int32_t length, std::vector<uint8_t>& block) {
  block.assign(std::clamp<int32_t>(length, 0, format::kMaxBlockLength), 0);
  readAt(offset, block);
}

int64_t readLinesAt(DataFile& file, int64_t offset, std::span<std::string> lines, std::vector<uint8_t>& buffer) {
  const int32_t length = std::max<int32_t>(file.int32At(offset), 0);
  file.blockAt(offset + 4, length, buffer);
  ByteReader block(buffer);
  records::syncLines(block, lines);
  return offset + 4 + static_cast<int64_t>(length);
}

RegionMapFit decodeRegionMap(std::span<const uint8_t> block, std::span<uint8_t, 200 * 150> cells) {
  std::fill(cells.begin(), cells.end(), 0);
  if (block.empty()) return RegionMapFit::kFits;
  RegionMapFit fit = RegionMapFit::kFits;
  size_t cursor = 0;
  size_t code = 0;
  // - The first code is always decoded; after it, a code that would begin
  //   at the block's last byte is not (the loop tests at its end).
  // - Run operands past the block, or a full map, stop decoding.
  do {
    const uint8_t b = block[code];
    if (b <= format::kLastLiteral) {
      cells[cursor++] = b;
      code += 1;
      continue;
    }
    if (code + 2 >= block.size()) return RegionMapFit::kRunCutOff;
    const size_t count = static_cast<size_t>(b - format::kFirstRunCode) * format::kRunUnit + block[code + 1];
    const size_t put = std::min(count, cells.size() - cursor);
    if (put < count) fit = RegionMapFit::kTooManyCells;
    std::fill_n(cells.begin() + cursor, put, block[code + 2]);
    cursor += put;
    code += 3;
  } while (code + 1 < block.size() && cursor < cells.size());
  // Codes the full map left undecoded still say whether the block keeps to
  // the format (empty runs are harmless).
  for (; fit == RegionMapFit::kFits && code + 1 < block.size(); code += 3) {
    if (block[code] <= format::kLastLiteral) return RegionMapFit::kTooManyCells;
    if (code + 2 >= block.size()) return RegionMapFit::kRunCutOff;
    if (block[code] != format::kFirstRunCode || block[code + 1] != 0) return RegionMapFit::kTooManyCells;
  }
  return fit;
}
