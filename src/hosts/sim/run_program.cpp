// runProgram: one whole run of a program on the simulated host, in the
// process that calls it, leaving the process as it found it.
#include <cstdio>
#include <stdexcept>

#include "hosts/sim/sim_host.h"
#include "hosts/sim/sim_session.h"

int runProgram(const std::string& dir, const SimOptions& options, const std::string& scriptText,
               const SimProgram& program) {
  SimScript script = parseSimScript(scriptText, program.fields);
  if (!script.error.empty()) {
    std::fprintf(stderr, "snaphit-run: %s\n", script.error.c_str());
    return kRunScriptError;
  }
  std::unique_ptr<SimSession> session;
  try {
    session = std::make_unique<SimSession>(dir, options, std::move(script), program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snaphit-run: %s\n", e.what());
    return kRunScriptError;
  }
  return session->run();
}
