// What every fuzz target shares: a scratch folder the game's readers work in
// (mounted as the machine's drive) and the authoring tool's targets are
// started in, and a machine that never waits, so no input can stall a run.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "hosts/sim/sim_session.h"
#include "machine/host.h"
#include "machine/platform.h"
#include "game/shell/game_state.h"

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// Every read moves the clock on, so a busy wait ends; a key always waits, so
// a start-up failure message returns at once.
class QuietMachine final : public Host {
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

// A folder of its own under $TMPDIR (or /tmp), made once and entered (the
// authoring tool takes its names relative to where it runs, as from a
// command line); it is left for the operating system's clean-up of
// temporary files, since a fuzzer may stop anywhere.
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

// One run of the game's readers on a file from the fuzzer: `partner` (the
// other data file the game needs, made once) and the input are written into
// the scratch folder under their names, the input sealed first by `seal`
// when given, then `read` runs on a fresh game state and machine, stood up
// on the scratch folder with the quiet machine in front.
template <typename Read>
void readWithPartner(const std::string& partnerName, Bytes (*partner)(), const std::string& inputName,
                     std::span<const uint8_t> input, void (*seal)(Bytes&), Read read) {
  static const bool partnerWritten = (scratchDir(), writeFile(partnerName, partner()), true);
  (void)partnerWritten;
  Bytes bytes(input.begin(), input.end());
  if (seal) seal(bytes);
  writeFile(inputName, bytes);
  QuietMachine host;
  SimOptions options;
  options.front = [&host](Host&) -> Host& { return host; };
  SimSession session(scratchDir(), options, {}, SimProgram{.reset = resetGameState});
  read();
}

}  // namespace fuzz
