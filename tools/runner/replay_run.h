// Recording a scripted run, and playing a recording back on the simulated
// host (snaphit-run --record / --replay; see docs/runner.md).
#pragma once

#include <string>

#include "hosts/sim/sim_host.h"

// The run of runHeadless, recorded into `recordingPath`.
int recordHeadless(const std::string& dir, const SimOptions& options, const std::string& scriptText,
                   const std::string& recordingPath);

// Plays the recording in `dir`, whose game files must be the recorded ones.
// Only the trace path of `options` is used. With `viewPrefix`, the screen as
// seen at every digest goes to PREFIX-NNN.png (1, 2, ...) and at the end to
// PREFIX-end.png. Returns the recorded program's status when the replay kept
// to the recording; replay::kDrifted, with the first difference on stderr,
// when it did not; 2 when the recording or the folder is not one to replay.
int replayHeadless(const std::string& dir, const std::string& recordingPath, const SimOptions& options,
                   const std::string& viewPrefix = "");
