// A program stood up on the simulated host for the length of a scope: the
// one way the runner, the tests' rig, the authoring tool's preview, the
// benchmarks and the fuzz targets start the game without a window.
//
//   SimSession session(dir, options, script, program);  // throws when it cannot
//   status = session.run();                              // or call procedures
//
// - `folder` is mounted as the machine's drive, where the program finds its
//   files ("" or "."): the process's current directory is never changed.
// - The program's state (SimProgram::reset) and the machine start fresh.
// - A SimHost with the options (tick limit, script, trace) is the running
//   host, or the host that SimOptions::front puts in front of it.
// - Afterwards the drive, the host and the trace recorder are the ones
//   that were there before.
#pragma once

#include <memory>
#include <string>

#include "hosts/sim/sim_host.h"
#include "machine/trace.h"

class SimSession {
 public:
  // std::runtime_error with the reason when the folder cannot be used or the
  // host not made (a trace file that cannot be written).
  SimSession(const std::string& folder, const SimOptions& options, SimScript script = {},
             SimProgram program = {});
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  SimHost& host() { return *host_; }
  // Runs the program's main to its end: its status, or the host's when the
  // host stopped it (RunStatus); the trace gets its "exit" event.
  int run();

 private:
  // Put back last, whatever was made after them.
  struct Previous {
    std::string drive;
    Host* host;
    TraceSink* sink;
    ~Previous();
  } previous_;
  SimProgram program_;
  std::unique_ptr<SimHost> host_;
};
