// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes: where `preview` and `playtest` put copies of
// the files for the game to find.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "bytes/utf8_path.h"

struct ScratchFolder {
  std::filesystem::path path;
  explicit ScratchFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
#ifdef _WIN32
    // No mkdtemp: a fresh name that create_directory makes, or the next one.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
      const fs::path t = fs::temp_directory_path() / pathFromUtf8(prefix + std::to_string(random()));
      std::error_code ec;
      if (fs::create_directory(t, ec)) path = t;
    }
    if (path.empty()) throw std::runtime_error("cannot make a scratch folder");
#else
    std::string t = utf8Of(fs::temp_directory_path() / pathFromUtf8(prefix + "XXXXXX"));
    if (!mkdtemp(t.data())) throw std::runtime_error("cannot make a scratch folder");
    path = t;
#endif
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};
