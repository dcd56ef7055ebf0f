// `snaphit-make playtest FILE`: the game played through headless on the
// simulated host, every clue of every level tried where it is drawn.
#pragma once

#include <ostream>
#include <string>

#include "manifest.h"

struct PlaytestOptions {
  std::string file{};   // a game manifest or a game file
  std::string overlay{};  // default: the snaphit.ovl beside FILE, else a plain one
  ManifestOptions manifest{};
  bool verbose = false;  // a line for every clue, not only for problems
};

// The report goes to `out`, what kept it from running to `err`. Status 0
// when every clue was hit where it is drawn, missed just outside it and the
// game played every level of every screen; 1 otherwise.
int runPlaytestCommand(const PlaytestOptions& options, std::ostream& out, std::ostream& err);
