// The simulated host: a virtual clock, scripted input, no window. The
// headless runner (snaphit-run) and the tests run the real program on it.
//
// - Virtual time advances by kQuantum at every platform call (poll) and by
//   exactly the tone's length in a tone, so a run is fast and the same files,
//   script and options always give the same trace, byte for byte.
// - The script is stepped from inside poll(): commands run as soon as the
//   one before them is done (`wait` and `until` take virtual time).
// - Stopping (program over, script done, --max-ticks, an `until` running out)
//   throws ProgramExit out of poll(); the status says which (see RunStatus).
// - It knows no program: what `until` reads, what `dump` writes and what runs
//   are handed to it in a SimProgram (the runner builds the game's).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/host.h"

enum RunStatus : int {
  kRunOk = 0,           // program ended, script done, or --max-ticks reached
  kRunScriptError = 2,  // bad usage or a script line that cannot run
  kRunUntilTimedOut = 4,
};

struct SimOptions {
  bool mouse = true;
  int32_t startTick = 0;
  double maxTicks = 1000000;  // of virtual time from the start
  // Stop (kRunOk) once the last script command has run. Tests that call a
  // procedure directly usually leave it off and let the procedure return.
  bool stopWhenScriptDone = true;
  std::string tracePath;  // JSON Lines; empty: no trace
  // A host to run the program on in front of the simulated host (a
  // recorder, a player), made once the run is set up; empty: the host itself.
  std::function<Host&(Host& sim)> front;
};

// A whole number of the running program's state that `until` can wait on.
struct SimField {
  std::string name;
  std::function<int64_t()> read;
};

// What the host is told of the program it runs. Every part may be left
// empty: then `until` knows no field, `dump` cannot write, and runProgram
// has nothing to run.
struct SimProgram {
  std::function<void()> reset;  // back to a fresh program state, before each run
  std::function<int()> main;    // the program's entry; returns its exit status
  std::vector<SimField> fields;
  // Writes `dump FILE`: a snapshot at `tick` (virtual time `totalQuanta`);
  // false when the file cannot be written.
  std::function<bool(const std::string& path, int32_t tick, int64_t totalQuanta)> dump;
  // Where `click-clue WHERE` clicks (mouse units) at this moment, or nothing
  // while the program has no clue to answer; asked whenever the program
  // wants input.
  std::function<std::optional<std::pair<int, int>>(const std::string& where)> aim;
};

// One parsed script; `error` is non-empty (with the line number) when the
// text does not parse.
struct SimScript {
  // What a command does, known from its verb once it is parsed, so that a
  // run compares no strings while it waits.
  enum class Verb { kWait, kUntil, kMove, kClick, kPress, kRelease, kKey, kType, kShot, kView, kDump, kClickClue };
  struct Command {
    int line = 0;
    std::string verb;  // as written, for messages
    Verb kind = Verb::kWait;
    std::vector<std::string> args;
  };
  std::vector<Command> commands;
  std::string error;
};
// `until` may name only the given fields.
SimScript parseSimScript(const std::string& text, const std::vector<SimField>& fields = {});

class SimHost final : public Host {
 public:
  explicit SimHost(SimOptions options, SimScript script = {}, SimProgram program = {});
  ~SimHost() override;

  bool hasMouse() override;
  void poll() override;
  int32_t ticks() override;
  double preciseTicks() override;
  void tone(int frequency, int ticks) override;
  void pointerWarped(int x, int y) override;
  void modeChanged(bool graphics) override;
  void inputWanted() override;

  // Queue more commands (tests may add as they go).
  void addScript(const std::string& text);
  bool scriptDone() const;
  // Output files written by `shot`, `view`, `dump` go on the machine's
  // drive, beside the game's own files.

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One whole run in the calling process, which is left as it was found:
// chdir into `dir` (and back afterwards), reset the program and the machine,
// run the program's main on a SimHost with the script, write the trace's
// "exit" event, and return the exit status (0, 2 or 4 as RunStatus says; the
// program's own status when it ended by itself). Errors of the script are
// reported on stderr.
int runProgram(const std::string& dir, const SimOptions& options, const std::string& scriptText,
               const SimProgram& program);
