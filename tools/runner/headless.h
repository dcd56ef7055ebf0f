// The game on the simulated host: what the runner hands the host so that it
// can run the game without knowing it.
#pragma once

#include <string>

#include "hosts/sim/sim_host.h"

// The game's reset and entry, its state's scalar fields (for `until`) and
// its `dump` snapshot.
SimProgram gameProgram();

// The runner's whole job, also callable from tests: one run of the game in
// `dir` on a SimHost driven by the script (see runProgram).
int runHeadless(const std::string& dir, const SimOptions& options, const std::string& scriptText);
