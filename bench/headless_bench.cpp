// How fast the game runs with no window, and what its file reading costs
// next to reading the same bytes plainly. Each figure is a counter, with its
// goal in the label:
//   GrandTour       the demo's four-level game played to its end by the
//                   player bot: virtual ticks per CPU second over the BIOS
//                   tick rate (x_real_time)
//   StartUpScan     scanGameFiles on a folder of 500 game files, over
//                   opening those files and reading the bytes the scan
//                   looks at (ratio)
//   ScreenLoad      loadScreen over each of the Grand Tour's screens, over
//                   reading each screen's record plainly (ratio)
//   ClueAim         the runner's aim at the asked clue, per clue (time)
// Files come from the page cache in both halves of a ratio: the figures are
// the game's own cost, not the disk's.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "game/data/data.h"
#include "game/data/format.h"
#include "hosts/sim/sim_session.h"
#include "integration/player_bot.h"
#include "runner/clue_aim.h"
#include "runner/headless.h"
#include "game/shell/game_state.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
constexpr int kScanFiles = 500;
const std::string kDemo = SNAPHIT_BINARY_DIR "/demo/";

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void copyDemo(const fixtures::TempDir& dir) {
  for (const char* f : {"tour.snp", "quick.snp", "snaphit.ovl"}) fs::copy_file(kDemo + f, dir.file(f));
}

// The game's code on `dir` as the runner stands it up, without a tick limit:
// a benchmark's iterations run as long as they need.
struct OnFolder {
  static SimOptions unlimited() {
    SimOptions options;
    options.maxTicks = std::numeric_limits<double>::infinity();
    options.stopWhenScriptDone = false;
    return options;
  }
  SimSession session;
  explicit OnFolder(const std::string& dir) : session(dir, unlimited(), {}, gameProgram()) {}
};

// Opens `name`, reads `length` bytes from `offset`, closes it: what any
// reader of those bytes pays at least.
size_t readPlainly(const std::string& name, long offset, size_t length, std::vector<uint8_t>& buffer) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return 0;
  buffer.resize(length);
  std::fseek(f, offset, SEEK_SET);
  const size_t got = std::fread(buffer.data(), 1, length, f);
  std::fclose(f);
  return got;
}

// Times `work` and `baseline` alternately, so that a busy machine slows both
// alike, and reports work / baseline.
template <typename Work, typename Baseline>
void ratioOf(benchmark::State& state, Work work, Baseline baseline) {
  double workSeconds = 0, baselineSeconds = 0;
  for (auto _ : state) {
    double t = cpuSeconds();
    work();
    workSeconds += cpuSeconds() - t;
    t = cpuSeconds();
    baseline();
    baselineSeconds += cpuSeconds() - t;
  }
  state.counters["ratio"] = baselineSeconds > 0 ? workSeconds / baselineSeconds : 0;
  state.counters["game_us"] = benchmark::Counter(workSeconds * 1e6 / double(state.iterations()));
  state.counters["plain_us"] = benchmark::Counter(baselineSeconds * 1e6 / double(state.iterations()));
  state.SetLabel("goal: ratio within a small multiple (a few times)");
}

void GrandTour(benchmark::State& state) {
  double ticks = 0, cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fixtures::TempDir dir;
    copyDemo(dir);
    PlayerBot bot;
    bot.listRow = 0;
    bot.aimTicks = [](const PlayerBot::Clue&) { return 60; };  // every object found, all ten screens
    state.ResumeTiming();
    const double t = cpuSeconds();
    const int status = runHeadless(dir.path(), bot.options(), bot.startScript());
    cpu += cpuSeconds() - t;
    state.PauseTiming();
    if (status != 0 || gs.screenCount != 10 || bot.clues.size() != 200 || bot.namesTyped != 1) {
      state.SkipWithError("the Grand Tour did not play to its end");
      break;
    }
    // The run's last event is the name typed into the table, then the quit.
    double last = 0;
    for (const auto& text : bot.texts) last = std::max(last, text.t);
    for (const auto& tone : bot.tones) last = std::max(last, tone.t);
    ticks += last;
    state.ResumeTiming();
  }
  state.counters["ticks"] = benchmark::Counter(ticks / double(state.iterations()));
  state.counters["x_real_time"] = cpu > 0 ? ticks / cpu / kTicksPerSecond : 0;
  state.SetLabel("goal: x_real_time at least 1000");
}

void StartUpScan(benchmark::State& state) {
  fixtures::TempDir dir;
  // Half of them four-level, half the four one-level games: 1250 entries.
  for (int i = 0; i < kScanFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "g%04d.snp", i);
    fs::copy_file(kDemo + (i % 2 ? "quick.snp" : "tour.snp"), dir.file(name));
  }
  fs::copy_file(kDemo + "snaphit.ovl", dir.file("snaphit.ovl"));
  OnFolder here(dir.path());
  const std::vector<std::string> names = [&] {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().string());
    return out;
  }();
  std::vector<uint8_t> buffer;
  const size_t headerBytes = format::kHeadersOffset + format::kOneLevelGames * format::kHeaderSize;
  ratioOf(
      state,
      [] {
        resetGameState();
        scanGameFiles();
        if (gs.gameCount != kScanFiles / 2 * (1 + format::kOneLevelGames)) std::abort();
        benchmark::DoNotOptimize(gs.catalogue.data());
      },
      [&] {
        // The folder listed, each file's length and its headers read; the
        // overlay read whole (the scan reads its table and pages, less).
        size_t total = 0;
        for (const auto& e : fs::directory_iterator(dir.path())) benchmark::DoNotOptimize(e.path());
        for (const std::string& path : names) {
          std::error_code ec;
          benchmark::DoNotOptimize(fs::file_size(path, ec));
          total += path.ends_with("/snaphit.ovl") ? readPlainly(path, 0, fs::file_size(path), buffer)
                                                  : readPlainly(path, 0, headerBytes, buffer);
        }
        benchmark::DoNotOptimize(total);
      });
}

void ScreenLoad(benchmark::State& state) {
  fixtures::TempDir dir;
  copyDemo(dir);
  OnFolder here(dir.path());
  scanGameFiles();
  for (gs.selectedGame = 1; gs.selectedGame <= gs.gameCount; ++gs.selectedGame)
    if (gs.catalogue[gs.selectedGame].fourLevels) break;
  loadGameStructure();
  // Each screen's record runs to the next record in the file; the last one
  // is taken to the end of the file, which can only make the plain read the
  // longer.
  const std::string file = dir.file("tour.snp");
  const int64_t fileSize = static_cast<int64_t>(fs::file_size(file));
  const int first = gs.hasIntroScreen ? 0 : 1;
  const int last = gs.screenCount;
  std::vector<std::pair<long, size_t>> spans;
  for (int s = first; s <= last; ++s) {
    const int64_t from = gs.screenOffsets[s] - 1;
    int64_t to = fileSize;
    for (int o = first; o <= last; ++o)
      if (gs.screenOffsets[o] - 1 > from) to = std::min<int64_t>(to, gs.screenOffsets[o] - 1);
    spans.emplace_back(static_cast<long>(from), static_cast<size_t>(to - from));
  }
  std::vector<uint8_t> buffer;
  ratioOf(
      state,
      [&] {
        for (int s = first; s <= last; ++s) {
          gs.screenNumber = static_cast<int16_t>(s);
          loadScreen();
        }
        benchmark::DoNotOptimize(gs.regionMap.data());
      },
      [&] {
        size_t total = 0;
        for (const auto& [from, length] : spans) total += readPlainly(file, from, length, buffer);
        benchmark::DoNotOptimize(total);
      });
  state.counters["screens"] = benchmark::Counter(double(spans.size()));
}

}  // namespace

// The runner's aim for `click-clue` (askedClueTargets, as `click-clue` aims
// at every clue): a clue of 40x30 cells in the picture's middle (its miss is
// found beside its edge) and one of 3x30 on the picture's left edge (the miss
// is searched for around it), on a map of two regions.
void ClueAim(benchmark::State& state) {
  const bool onEdge = state.range(0) != 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool in = onEdge ? x < 3 && y >= 60 && y < 90 : x >= 80 && x < 120 && y >= 60 && y < 90;
      gs.regionMap[y * 200 + x] = in ? 5 : 1;
    }
  gs.clueMask[3] = {};
  gs.clueMask[3][0] = 0x80 >> 4;  // region 4, map value 5
  gs.activeClues[0] = 3;
  gs.currentClue = 0;
  for (auto _ : state) benchmark::DoNotOptimize(askedClueTargets());
  state.SetLabel(onEdge ? "a clue on the picture's edge" : "a clue in the middle");
}

BENCHMARK(GrandTour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ClueAim)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartUpScan)->Unit(benchmark::kMillisecond);
BENCHMARK(ScreenLoad)->Unit(benchmark::kMillisecond);
