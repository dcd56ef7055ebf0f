// Recording a scripted run, and playing a recording back on the simulated
// host (snaphit-run --record / --replay; see docs/runner.md).
#pragma once

#include <string>

#include "hosts/sim/sim_host.h"

// The exit status of a replay that --max-ticks stopped before the
// recording's end.
inline constexpr int kReplayCutShort = 6;

// The run of runHeadless, recorded into `recordingPath`, which must not
// exist yet (status 2 when it does, or cannot be made).
int recordHeadless(const std::string& dir, const SimOptions& options, const std::string& scriptText,
                   const std::string& recordingPath);

struct ReplayOptions {
  std::string tracePath;
  double maxTicks = SimOptions{}.maxTicks;  // of virtual time, as for a script
  std::string viewPrefix;  // the screen at every digest as PREFIX-NNN.png, at the end PREFIX-end.png
  std::string resultsDir;  // where the game files go as the replay left them; empty: nowhere
};

// Plays the recording on copies of the game files of `dir`, which must be
// the recorded ones; `dir` itself is never written. Returns the recorded
// program's status when the replay kept to the recording;
// replay::kDrifted, with the first difference on stderr, when it did not;
// kReplayCutShort when --max-ticks ran out first; 2 when the recording,
// the folder or the results folder is not one to use.
int replayHeadless(const std::string& dir, const std::string& recordingPath, const ReplayOptions& options);
// The same with a script run's options (only the trace path and the tick
// budget are used).
int replayHeadless(const std::string& dir, const std::string& recordingPath, const SimOptions& options);
