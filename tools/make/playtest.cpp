// `playtest`: the game played through on the simulated host.
//
// - The game's own code runs from the start of a game (a four-level game
//   once, four one-level games one after the other), and a player answers
//   it: every prompt is clicked, every clue it asks is first clicked just
//   outside its tolerance (a miss) and then at its centre (a hit).
// - At the first clue of each level every clue of that level is also judged
//   by the game's hit test on the game's loaded screen: a click at its
//   centre and on its edge must hit, one just outside must miss, and its
//   reference points must lie on it; for a clue of one region, a click at
//   the middle of the thing's filled outline and anywhere within it must
//   hit too, other things aside (outlines.h). The places come from the regions as
//   the manifest (or the file) draws them, so a region the game would see
//   elsewhere, or not at all, is caught.
// - The game picks its clues at random, seeded from the clock as a game
//   starts; the clock starts at the seed, so one seed always asks the same
//   order and several seeds play the game in several orders.
// - Problems are said by screen (from 1), level (0..3) and clue (its number
//   in the screen's list), as `clues` says them.
#include "playtest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "bytes/utf8_path.h"
#include "clue_source.h"
#include "commands.h"
#include "game/data/data.h"
#include "game/data/format.h"
#include "machine/forwarding_host.h"
#include "machine/platform.h"
#include "hosts/sim/sim_host.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "report.h"
#include "scratch_folder.h"
#include "review_commands.h"
#include "runner/clue_aim.h"
#include "game/shell/game_state.h"
#include "outlines.h"
#include "text_codec.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameName = "playtest.snp";
constexpr int kCluesPerLevel = 5;
// Virtual ticks a clue may take at most (a miss flashes for a few ticks, a
// hit sounds and rolls the score), and the prompts and screens between.
constexpr double kTicksPerClue = 400, kTicksBesides = 20000;


// A side panel whose time track is free, for a game tried without its overlay.
std::vector<uint8_t> plainOverlay() {
  OverlaySource o;
  o.panel.fill(1);
  return buildOverlayFile(o);
}

bool maskHas(const std::array<uint8_t, 9>& mask, int region) {
  return region >= 0 && region < format::kRegionsInMask && (mask[region / 8] & (0x80 >> (region % 8)));
}

struct Level {
  int screen = 0, level = 0;
  int clues = 0;                    // asked on the level
  std::vector<std::string> lines;   // per clue (verbose) and problems
  // The clues the game asked, in order, under each seed played.
  std::vector<std::pair<int32_t, std::vector<int>>> askedInPlay;
  int problems = 0;
};

class Playtest {
 public:
  Playtest(const ClueSource& source, bool verbose) : source_(source), verbose_(verbose) {}

  // Called whenever the game wants input and none is waiting.
  void answer() {
    if (gs.gameOver == -1 || machine::inputWaiting()) return;
    settle();
    // Also a clue with nothing to click: it is judged, then left to run out
    // (a click sent anyway would land in the pause corner).
    if (clueWaitsForClick()) {
      answerClue();
      return;
    }
    // A prompt: after the last clue of the last screen the game is played through.
    if (gs.hitCount + gs.lostClueCount >= expectedClues_ && expectedClues_ > 0) {
      finished_ = true;
      throw ProgramExit{0};
    }
    feedClick(kButtonPointerArea.xMin + 66, kButtonPointerArea.yMin + 9);
  }

  void startGame(int expectedClues, int32_t seed) {
    expectedClues_ = expectedClues;
    seed_ = seed;
    finished_ = false;
    sent_.reset();
    instance_ = {};
  }
  bool finished() const { return finished_; }
  // The screen and level of the clue asked last (the game's own fields may
  // have moved on once it ended).
  std::pair<int, int> lastPlayed() const { return {std::get<0>(instance_), std::get<1>(instance_)}; }
  std::map<std::pair<int, int>, Level>& levels() { return levels_; }
  int problems() const {
    int n = 0;
    for (const auto& [key, l] : levels_) n += l.problems;
    return n;
  }

 private:
  struct Sent {
    std::tuple<int, int, int> instance;
    bool outside;
    PictureCell cell;
    int hits, misses, lost;
  };

  const ClueSource& source_;
  bool verbose_;
  int expectedClues_ = 0;
  int32_t seed_ = 0;
  bool finished_ = false;
  std::optional<Sent> sent_;
  std::tuple<int, int, int> instance_{};  // screen, level, clue number of the level
  int stage_ = 0;                         // 0: the miss next, 1: the hit
  std::map<std::pair<int, int>, Level> levels_;

  size_t screenIndex() const {
    return static_cast<size_t>(source_.game.hasIntroScreen ? gs.screenNumber : gs.screenNumber - 1);
  }

  std::string where(PictureCell c) const {
    const PictureFrame& f = source_.frames[screenIndex()];
    return "(" + std::to_string(std::lround(f.sampleX(c.x))) + ", " + std::to_string(std::lround(f.sampleY(c.y))) +
           ")";
  }

  std::string clueName(int k) const {
    for (const std::string& line : gs.clueText[gs.level][k])
      if (!line.empty()) return "clue " + std::to_string(k) + " \"" + cp437ToUtf8(line) + "\"";
    return "clue " + std::to_string(k);
  }

  Level& level() {
    Level& l = levels_[{gs.screenNumber, gs.level}];
    l.screen = gs.screenNumber;
    l.level = gs.level;
    return l;
  }

  void problem(const std::string& text) {
    Level& l = level();
    l.lines.push_back("FAILED " + text);
    ++l.problems;
  }

  void feedClick(int x, int y) {
    machine::feedPointerPosition(x, y);
    machine::feedButton(1, true);
    machine::feedButton(1, false);
  }

  // The game's own hit test over the 3x3 cells round a click at `c`, for
  // the clue at position `pos` of the level's asked clues.
  static bool gameJudgesHit(int pos, PictureCell c) {
    const int16_t asked = gs.currentClue;
    gs.currentClue = static_cast<int16_t>(pos);
    bool hit = false;
    for (int cx = c.x - 1; cx <= c.x + 1 && !hit; ++cx)
      for (int cy = c.y - 1; cy <= c.y + 1 && !hit; ++cy) hit = onAskedRegion(cx, cy);
    gs.currentClue = asked;
    return hit;
  }

  // A clue that accepts one region names one thing: a click anywhere
  // within its outline, gaps filled, must hit it (outlines.h).
  void judgeOutline(int pos, const ScreenSource& drawn, int k, std::vector<std::string>& wrong) const {
    const std::vector<int> regions = acceptedRegions(drawn.clueMask[k]);
    if (regions.size() != 1) return;
    const OutlineMisses m =
        outlineMisses(drawn.regionMap, regions[0], [pos](PictureCell c) { return gameJudgesHit(pos, c); });
    if (m.centre) wrong.push_back("a click at the middle of its outline " + where(*m.centre) + " misses");
    if (!m.cells.empty())
      wrong.push_back(std::to_string(m.cells.size()) + " cell(s) within its outline miss, the first at " +
                      where(m.cells.front()));
  }

  // Every clue of the level, at its first clue.
  void judgeLevel() {
    Level& l = level();
    if (l.clues > 0) return;
    l.clues = gs.activeClueCount;
    const ScreenSource& drawn = source_.game.screens[screenIndex()];
    for (int pos = 0; pos < gs.activeClueCount; ++pos) {
      const int k = gs.activeClues[pos];
      const std::string name = "screen " + std::to_string(gs.screenNumber) + ", level " + std::to_string(gs.level) +
                               ", " + clueName(k);
      const ClueTargets t = clueTargets([&](int x, int y) {
        return maskHas(drawn.clueMask[k], drawn.regionMap[y * format::kPictureWidth + x] - 1);
      });
      std::vector<std::string> wrong;
      if (!t.centre) {
        std::string regions;
        for (int r : acceptedRegions(drawn.clueMask[k]))
          regions += (regions.empty() ? "" : ", ") + regionName(source_, screenIndex(), r);
        wrong.push_back("cannot be hit: none of its regions (" + (regions.empty() ? std::string("none") : regions) +
                        ") has a pixel in the map");
      } else {
        if (!gameJudgesHit(pos, *t.centre)) wrong.push_back("a click at its centre " + where(*t.centre) + " misses");
        if (!gameJudgesHit(pos, *t.edge)) wrong.push_back("a click on its edge " + where(*t.edge) + " misses");
        if (t.outside && gameJudgesHit(pos, *t.outside))
          wrong.push_back("a click just outside it at " + where(*t.outside) + " hits");
        judgeOutline(pos, drawn, k, wrong);
      }
      for (int p = 0; p < format::kCluePoints; ++p) {
        const PictureCell c{gs.cluePointX[k][p], gs.cluePointY[k][p]};
        const int16_t asked = gs.currentClue;
        gs.currentClue = static_cast<int16_t>(pos);
        const bool on = onAskedRegion(c.x, c.y);
        gs.currentClue = asked;
        if (!on)
          wrong.push_back("reference point " + std::to_string(p) + " " + where(c) +
                          " is off its regions (the CAM assist pulls the pointer there)");
      }
      if (wrong.empty()) {
        if (verbose_)
          l.lines.push_back(clueName(k) + ": hit at its centre " + where(*t.centre) + " and on its edge " +
                            where(*t.edge) +
                            (t.outside ? ", missed just outside at " + where(*t.outside) : std::string()) +
                            ", points on it");
        continue;
      }
      for (const std::string& w : wrong) problem(name + ": " + w);
    }
  }

  void answerClue() {
    judgeLevel();
    const std::tuple<int, int, int> now{gs.screenNumber, gs.level, gs.clueNumber};
    if (now != instance_) {
      instance_ = now;
      stage_ = 0;
      auto& asked = level().askedInPlay;
      if (asked.empty() || asked.back().first != seed_) asked.push_back({seed_, {}});
      asked.back().second.push_back(askedClueNumber());
    }
    const ClueTargets t = clueTargets([](int x, int y) { return onAskedRegion(x, y); });
    if (!t.centre) {
      // Nothing to click: let the clue run out (it is reported already).
      return;
    }
    const bool outside = stage_ == 0 && t.outside.has_value();
    const PictureCell cell = outside ? *t.outside : *t.centre;
    sent_ = Sent{now, outside, cell, gs.hitCount, gs.missCount, gs.lostClueCount};
    const auto [mx, my] = mouseAt(cell);
    feedClick(mx, my);
  }

  // What became of the click sent last.
  void settle() {
    if (!sent_) return;
    const Sent s = *sent_;
    const bool hit = gs.hitCount > s.hits;
    const bool missed = gs.missCount > s.misses || gs.lostClueCount > s.lost;
    if (!hit && !missed) {
      // Dropped unjudged (the game discards clicks made before a clue shows): send again.
      sent_.reset();
      return;
    }
    sent_.reset();
    const auto& asked = level().askedInPlay;
    const std::string name = "screen " + std::to_string(std::get<0>(s.instance)) + ", level " +
                             std::to_string(std::get<1>(s.instance)) + ", clue " +
                             std::to_string(asked.empty() ? -1 : asked.back().second.back());
    const std::string when = "in play (seed " + std::to_string(seed_) + "), a click ";
    if (s.outside && hit) problem(name + ": " + when + "just outside it at " + where(s.cell) + " hit");
    if (!s.outside && missed) problem(name + ": " + when + "at its centre " + where(s.cell) + " missed");
    if (s.outside) stage_ = 1;
  }
};

// Stands in front of the simulated host and lets the player answer.
class PlayingHost final : public ForwardingHost {
 public:
  PlayingHost(Host& host, Playtest& player) : ForwardingHost(host), player_(player) {}
  void inputWanted() override {
    ForwardingHost::inputWanted();
    player_.answer();
  }

 private:
  Playtest& player_;
};

// One game of the file from its start: the one four-level game, or the
// one-level game of `level`. Returns the status of the run.
int playOne(const fs::path& dir, const GameSource& game, int level, int expectedClues, int32_t seed,
            Playtest& player) {
  SimProgram program;
  program.reset = resetGameState;
  program.main = [&game, level] {
    enterGraphicsMode();
    gs.mousePresent = mouseReset();
    scanGameFiles();
    gs.selectedGame = 0;
    for (int i = 1; i <= gs.gameCount; ++i) {
      const GameCatalogueEntry& e = gs.catalogue[i];
      if (std::string(e.fileName, sizeof e.fileName).rfind(kGameName, 0) == 0 && (game.fourLevels || e.level == level))
        gs.selectedGame = static_cast<int16_t>(i);
    }
    if (gs.selectedGame == 0) return 3;
    loadGameInfo();
    gs.soundOn = 0;  // quicker, and nothing to hear
    gs.camOn = 0;
    playGame();
    return 0;
  };
  SimOptions options;
  options.stopWhenScriptDone = false;
  options.maxTicks = kTicksBesides + kTicksPerClue * expectedClues;
  // Nothing before the game's start moves the clock, so it seeds with this.
  options.startTick = seed;
  std::unique_ptr<PlayingHost> front;
  options.front = [&](Host& sim) -> Host& {
    front = std::make_unique<PlayingHost>(sim, player);
    return *front;
  };
  player.startGame(expectedClues, seed);
  return runProgram(utf8Of(dir), options, "", program);
}

// Seeds one apart ask nearly the same order (the game's generator steps
// its state by the seed's own unit), so several games take seeds far apart.
constexpr int32_t kSeedStep = 100003;

// A seed no earlier run need have had.
int32_t freshSeed() {
  std::random_device device;
  return static_cast<int32_t>(device() % 1000000);
}

}  // namespace

int runPlaytestCommand(const PlaytestOptions& o, std::ostream& out, std::ostream& err) {
  const int32_t first = o.seed ? *o.seed : freshSeed();
  const int count = std::clamp(o.seeds, 1, kMostPlaytestSeeds);
  if (first < 0 || first > kMostPlaytestSeed - (count - 1) * kSeedStep) {
    report(err, Severity::kError, o.file,
           "seeds run from 0 to " + std::to_string(kMostPlaytestSeed - (count - 1) * kSeedStep) +
               (count > 1 ? " for " + std::to_string(count) + " games" : std::string()) + ", not " +
               std::to_string(first));
    return 1;
  }
  std::vector<int32_t> seeds;
  std::string seedList;
  for (int i = 0; i < count; ++i) {
    seeds.push_back(first + i * kSeedStep);
    seedList += (i ? ", " : "") + std::to_string(seeds.back());
  }
  ClueSource source;
  if (!loadClueSource(o.file, source, err, o.manifest)) return 1;
  std::vector<uint8_t> overlay;
  if (!readOverlayFor(o.overlay, o.file, overlay, err)) return 1;
  if (overlay.empty()) {
    report(out, Severity::kNote, o.file, "no snaphit.ovl beside it (give --overlay): played with a plain side panel");
    overlay = plainOverlay();
  }
  const GameSource& game = source.game;
  const int playScreens = static_cast<int>(game.screens.size()) - (game.hasIntroScreen ? 1 : 0);
  ScratchFolder scratch("snaphit-playtest-");
  if (!writeWholeFile(utf8Of(scratch.path / pathFromUtf8(kGameName)), source.bytes) ||
      !writeWholeFile(utf8Of(scratch.path / pathFromUtf8(format::kOverlayName)), overlay)) {
    report(err, Severity::kError, utf8Of(scratch.path), "cannot write the scratch copies");
    return 1;
  }
  out << "playtest: " << o.file << ": "
      << (game.fourLevels ? "one four-level game" : "four one-level games (levels 0 to 3)") << ", " << playScreens
      << " play screen(s)\n";
  for (size_t i = 0; i < game.screens.size(); ++i)
    if (game.screens[i].hasClues)
      for (int r : regionsNoClueAsks(game.screens[i]))
        report(out, Severity::kWarning, o.file,
               "screen " + std::to_string(screenNumberOf(game, i)) + ": no clue asks region " + std::to_string(r) + " " +
                   regionName(source, i, r) + ", so it is never played");
  if (count == 1)
    out << "playtest: clues in the game's order from seed " << first << " (--seed " << first
        << " asks them so again)\n";
  else
    out << "playtest: played " << count << " times, clues in the game's orders from seeds " << seedList
        << " (--seed N plays one again)\n";
  Playtest player(source, o.verbose);
  std::vector<std::string> unfinished;
  const std::vector<int> runs = game.fourLevels ? std::vector<int>{0} : std::vector<int>{0, 1, 2, 3};
  for (int32_t seed : seeds)
    for (int level : runs) {
      const int expected = playScreens * kCluesPerLevel * (game.fourLevels ? format::kLevels : 1);
      const int status = playOne(scratch.path, game, level, expected, seed, player);
      if (player.finished()) continue;
      std::string game = runs.size() > 1 ? "the one-level game of level " + std::to_string(level) : "the game";
      if (count > 1) game += " (seed " + std::to_string(seed) + ")";
      if (status == 3) {
        unfinished.push_back(game + " is not in the game list (the game would not take the file)");
        break;  // the same under every seed
      }
      if (gs.gameOver == -1 && gs.activeClueCount < 2) {
        unfinished.push_back(game + " ended at screen " + std::to_string(gs.screenNumber) + ", level " +
                             std::to_string(gs.level) + ": the level asks " + std::to_string(gs.activeClueCount) +
                             " clue(s), and a level needs two");
      } else {
        const auto [screen, lastLevel] = player.lastPlayed();
        unfinished.push_back(game + " stopped at screen " + std::to_string(screen) + ", level " +
                             std::to_string(lastLevel) + " with " + std::to_string(gs.pinsLeft) +
                             " pin(s) left, before its last screen was done");
      }
    }
  int clues = 0;
  for (auto& [key, l] : player.levels()) {
    clues += l.clues;
    out << "screen " << l.screen << ", level " << l.level << ": " << l.clues << " clues";
    if (l.problems == 0) out << ", each hit at its centre and on its edge and missed just outside";
    out << "; asked in play:";
    for (size_t s = 0; s < l.askedInPlay.size(); ++s) {
      const auto& [seed, asked] = l.askedInPlay[s];
      out << (s ? "; " : " ");
      if (count > 1) out << "seed " << seed << ": ";
      for (size_t i = 0; i < asked.size(); ++i) out << (i ? ", " : "") << asked[i];
    }
    out << "\n";
    for (const std::string& line : l.lines) out << "  " << line << "\n";
  }
  for (const std::string& u : unfinished) out << "FAILED " << u << "\n";
  const int problems = player.problems() + static_cast<int>(unfinished.size());
  out << "playtest: " << player.levels().size() << " level(s) played, " << clues << " clue(s) tried, " << problems
      << " problem(s)\n";
  return problems == 0 ? 0 : 1;
}
