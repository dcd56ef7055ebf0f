// What every fuzz target shares: a scratch folder the game's readers work in
// (the game finds its files in the current directory), and a machine that
// never waits, so no input can stall a run.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "shell/game_state.h"

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// Every read moves the clock on, so a busy wait ends; a key always waits, so
// a start-up failure message returns at once.
class QuietMachine final : public Backend {
 public:
  bool hasMouse() override { return true; }
  void poll() override {
    if (--keysBeforeRefill_ <= 0) {
      machine::feedKey("x");
      keysBeforeRefill_ = 64;
    }
  }
  int32_t ticks() override { return now_ < 1 << 30 ? now_++ : now_; }
  double preciseTicks() override { return now_; }
  void tone(int, int ticks) override {
    if (ticks > 0 && now_ < 1 << 30) now_ += ticks;
  }

 private:
  int32_t now_ = 0;
  int keysBeforeRefill_ = 0;
};

// A folder of its own under $TMPDIR (or /tmp), made once and entered; it is
// left for the operating system's clean-up of temporary files, since a
// fuzzer may stop anywhere.
inline const std::string& scratchDir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/snaphit-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
      std::perror("snaphit fuzz: scratch folder");
      std::abort();
    }
    return pattern;
  }();
  return dir;
}

inline void writeFile(const std::string& name, std::span<const uint8_t> bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

inline Bytes readFile(const std::string& path) {
  Bytes bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
  }
  return bytes;
}

// A fresh game state and machine with the quiet machine installed.
inline void freshGame(QuietMachine& host) {
  resetGameState();
  machine::resetMachine();
  setBackend(&host);
}

}  // namespace fuzz
