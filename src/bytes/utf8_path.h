// File names are UTF-8 text throughout Snap-Hit. std::filesystem::path reads
// a char string in the system's narrow encoding, which on Windows is not
// UTF-8 (libstdc++ there widens it byte by byte, so "é" would become two
// letters): every path made from a name, or turned back into one, goes
// through these. On POSIX the bytes pass through as they are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path pathFromUtf8(std::string_view name) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
#else
  return std::filesystem::path(std::string(name));
#endif
}

inline std::string utf8Of(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}
