// snaphit-run: runs the game headless on the simulated host.
//
//   snaphit-run [--dir DIR] [--trace FILE] [--no-mouse] [--start-tick N]
//               [--max-ticks N] [--record FILE] SCRIPT
//   snaphit-run --replay FILE [--dir DIR] [--trace FILE] [--max-ticks N]
//               [--view PREFIX] [--results DIR]
//
// Exit status: 0 when the program, the script or the tick budget ended;
// 2 for bad usage or a script error; 4 when an `until` ran out; 5 when a
// replay left the recorded path; 6 when --max-ticks stopped a replay
// before the recording's end.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>

#include "command_line.h"
#include "runner/headless.h"
#include "runner/replay_run.h"

namespace {

bool readScript(const std::string& name, std::string& text) {
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

}  // namespace

static int runCommandLine(int argc, char** argv) {
  CLI::App app{"Runs Snap-Hit on a simulated PC, driven by a script (see docs/runner.md).", "snaphit-run"};
  std::string dir = ".";
  std::string scriptName;
  bool noMouse = false;
  SimOptions options;
  app.add_option("--dir", dir, "folder with the game files; the program runs in it")->option_text("DIR");
  app.add_option("--trace", options.tracePath, "write what the machine did as JSON Lines")->option_text("FILE");
  auto* noMouseOption = app.add_flag("--no-mouse", noMouse, "run without a mouse driver");
  auto* startOption = app.add_option("--start-tick", options.startTick, "tick count at the start")->option_text("N");
  app.add_option("--max-ticks", options.maxTicks, "stop after this many ticks of virtual time")
      ->check(CLI::Validator(
          [](const std::string& value) {
            return value.find_first_not_of("0123456789") == std::string::npos ? std::string()
                                                                             : value + " is not a whole number of ticks, 0 or more";
          },
          ""))
      ->option_text("N");
  std::string recordPath, replayPath, viewPrefix, resultsDir;
  auto* recordOption = app.add_option("--record", recordPath, "record the run into FILE (a new file)")->option_text("FILE");
  auto* replayOption =
      app.add_option("--replay", replayPath, "play the recording FILE back instead of a script (it fixes the mouse and the start tick)")->option_text("FILE");
  app.add_option("--view", viewPrefix, "with --replay: the screen at every digest as PREFIX-NNN.png")
      ->option_text("PREFIX")
      ->needs(replayOption);
  app.add_option("--results", resultsDir,
                 "with --replay: write the game files as the replay left them into DIR (new files only)")
      ->option_text("DIR")
      ->needs(replayOption);
  auto* scriptOption = app.add_option("SCRIPT", scriptName, "script file, or - for standard input");
  // A recording fixes the mouse and the start tick itself.
  for (auto* option : {scriptOption, noMouseOption, startOption, recordOption}) option->excludes(replayOption);
  app.set_version_flag("--version", "snaphit-run " SNAPHIT_VERSION);
  if (const auto status = parseCommandLine(app, argc, argv)) return *status;
  options.mouse = !noMouse;
  if (!replayPath.empty()) {
    ReplayOptions replayOptions;
    replayOptions.tracePath = options.tracePath;
    replayOptions.maxTicks = options.maxTicks;
    replayOptions.viewPrefix = viewPrefix;
    replayOptions.resultsDir = resultsDir;
    return replayHeadless(dir, replayPath, replayOptions);
  }
  if (scriptName.empty()) {
    std::fputs(usageMessage(app, "SCRIPT is required, or --replay FILE").c_str(), stderr);
    return kUsageStatus;
  }
  std::string text;
  if (!readScript(scriptName, text)) {
    std::fprintf(stderr, "snaphit-run: cannot read %s\n", scriptName.c_str());
    return kRunScriptError;
  }
  if (!recordPath.empty()) return recordHeadless(dir, options, text, recordPath);
  return runHeadless(dir, options, text);
}

int main(int argc, char** argv) {
  // Whatever goes wrong ends with a message and a status, never an abort.
  try {
    return runCommandLine(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "snaphit-run: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snaphit-run: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "snaphit-run: an unknown error ended the run\n");
  }
  return kRunScriptError;
}
