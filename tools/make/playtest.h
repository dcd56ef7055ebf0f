// `snaphit-make playtest FILE`: the game played through headless on the
// simulated host, every clue of every level tried where it is drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "manifest.h"

struct PlaytestOptions {
  std::string file{};   // a game manifest or a game file
  std::string overlay{};  // default: the snaphit.ovl beside FILE, else a plain one
  ManifestOptions manifest{};
  bool verbose = false;  // a line for every clue, not only for problems
  // The game picks its clues at random from a seed (the clock's reading as a
  // game starts); each seed asks them in its own order. Empty: a fresh seed,
  // reported, so every run may meet another order.
  std::optional<int32_t> seed{};
  int seeds = 1;  // how many games, from `seed` on (seeds far apart, each reported)
};

// The seeds a playtest may take: at most this, leaving the clock room to run.
inline constexpr int32_t kMostPlaytestSeed = 999999999;
inline constexpr int kMostPlaytestSeeds = 1000;

// The report goes to `out`, what kept it from running to `err`. Status 0
// when every clue was hit where it is drawn, missed just outside it and the
// game played every level of every screen; 1 otherwise.
int runPlaytestCommand(const PlaytestOptions& options, std::ostream& out, std::ostream& err);
