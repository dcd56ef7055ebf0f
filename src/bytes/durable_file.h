// Small pieces of writing a file so that it survives a crash or a power cut:
// a temporary name nobody can guess, and flushing the folder that a rename
// changed (the new name is on the disk only once the folder is).
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

// 64 random bits as 16 hex digits, for a temporary name made only as a new
// file: a name known in advance could be taken by a planted link first.
inline std::string randomNameSuffix() {
  std::random_device random;
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()));
  return suffix;
}

// Flushes the folder's entries to the disk; true, or false with the reason.
// On Windows the moves themselves are made write-through, so there is
// nothing more to do.
inline bool syncFolder(const std::filesystem::path& folder, std::string& why) {
#ifdef _WIN32
  (void)folder;
  (void)why;
  return true;
#else
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = name + ": " + std::strerror(errno);
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) why = name + ": " + std::strerror(errno);
  ::close(fd);
  return ok;
#endif
}
