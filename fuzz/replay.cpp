// A recording from the fuzzer, its header sealed to a tiny game's files (so
// that the damage reaches the replay rather than the folder check), played
// back on the simulated host with a small budget of virtual time. No input
// may crash it; the folder it is given keeps every byte (a replay plays on
// copies), and the copies it leaves keep their lengths.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/data/writer.h"
#include "fuzz_support.h"
#include "replay/recording.h"
#include "runner/replay_run.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The tiny four-level game with a score in its table, and the tiny
// overlay, in a folder of the scratch folder; their bytes.
const std::vector<std::pair<std::string, std::string>>& folder() {
  static const auto files = [] {
    const std::string dir = fuzz::scratchDir() + "/game";
    fs::create_directories(dir);
    GameSource game = fixtures::tinyGame(1, true);
    game.scoreTables[0][0] = fixtures::scoreRecord("TINY", "ANN", 500, 100, 800);
    fuzz::writeFile(dir + "/tiny.snp", buildGameFile(game));
    fuzz::writeFile(dir + "/snaphit.ovl", buildOverlayFile(fixtures::tinyOverlay()));
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* name : {"tiny.snp", "snaphit.ovl"}) kept.emplace_back(name, slurp(dir + "/" + name));
    return kept;
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& files = folder();
  const std::string dir = fuzz::scratchDir() + "/game", results = fuzz::scratchDir() + "/results";
  std::string error;
  auto recording = replay::parseRecording(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!recording) return 0;
  recording->files = replay::folderFiles(dir);
  std::string text = replay::headerLine(*recording) + "\n";
  for (const replay::Event& e : recording->events) text += replay::eventLine(e) + "\n";
  if (recording->ended) text += replay::endLine(*recording) + "\n";
  const std::string path = fuzz::scratchDir() + "/try.rec";
  fuzz::writeFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  fs::remove_all(results);

  ReplayOptions options;
  options.maxTicks = 300;
  options.resultsDir = results;
  replayHeadless(dir, path, options);

  for (const auto& [name, bytes] : files) {
    if (slurp(dir + "/" + name) != bytes) std::abort();  // the folder given is never written
    const fs::path copy = fs::path(results) / name;
    if (fs::exists(copy) && fs::file_size(copy) != bytes.size()) std::abort();
  }
  return 0;
}
