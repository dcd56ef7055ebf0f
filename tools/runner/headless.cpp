#include "runner/headless.h"

#include "runner/clue_aim.h"
#include "runner/dump.h"
#include "game/shell/game_state.h"
#include "game/shell/shell.h"

SimProgram gameProgram() {
  SimProgram program;
  program.reset = resetGameState;
  program.main = programMain;
  for (const ScalarField& f : scalarFields()) program.fields.push_back({f.name, f.get});
  program.dump = runner::writeDump;
  program.aim = aimAtAskedClue;
  program.fields.push_back({"askedClue", [] { return int64_t{askedClueNumber()}; }});
  return program;
}

int runHeadless(const std::string& dir, const SimOptions& options, const std::string& scriptText) {
  return runProgram(dir, options, scriptText, gameProgram());
}
