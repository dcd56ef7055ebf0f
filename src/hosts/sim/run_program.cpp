// runProgram: one whole run of a program on the simulated host, in the
// process that calls it, leaving the process as it found it.
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "machine/backend.h"
#include "hosts/sim/sim_host.h"
#include "machine/trace.h"

namespace {

// Puts back the directory, the backend and the trace recorder however the
// run ends.
struct Restore {
  std::filesystem::path dir = std::filesystem::current_path();
  Backend* backend = &::backend();
  TraceSink* sink = traceSink();
  ~Restore() {
    setTraceSink(sink);
    setBackend(backend);
    std::error_code ignored;
    std::filesystem::current_path(dir, ignored);
  }
};

}  // namespace

int runProgram(const std::string& dir, const SimOptions& options, const std::string& scriptText,
               const SimProgram& program) {
  const SimScript script = parseSimScript(scriptText, program.fields);
  if (!script.error.empty()) {
    std::fprintf(stderr, "snaphit-run: %s\n", script.error.c_str());
    return kRunScriptError;
  }
  Restore restore;
  SimOptions opts = options;
  // The trace path is the caller's, not the game directory's.
  if (!opts.tracePath.empty()) opts.tracePath = std::filesystem::absolute(opts.tracePath).string();
  std::error_code ec;
  std::filesystem::current_path(dir.empty() ? "." : dir, ec);
  if (ec) {
    std::fprintf(stderr, "snaphit-run: cannot enter %s: %s\n", dir.c_str(), ec.message().c_str());
    return kRunScriptError;
  }
  if (program.reset) program.reset();
  machine::resetMachine();
  std::unique_ptr<SimHost> sim;
  try {
    sim = std::make_unique<SimHost>(opts, script, program);
    setBackend(opts.front ? &opts.front(*sim) : sim.get());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snaphit-run: %s\n", e.what());
    return kRunScriptError;
  }
  int status = kRunOk;
  try {
    if (program.main) status = program.main();
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  if (TraceSink* t = traceSink()) t->exit(status);
  setBackend(nullptr);
  sim.reset();
  return status;
}
