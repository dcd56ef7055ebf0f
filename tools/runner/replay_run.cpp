#include "runner/replay_run.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "bytes/utf8_path.h"
#include "machine/platform.h"
#include "png/png_write.h"
#include "programs/game_digests.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "replay/replay_folder.h"
#include "runner/headless.h"

namespace {

std::string absolute(const std::string& path) {
  return path.empty() ? path : utf8Of(std::filesystem::absolute(pathFromUtf8(path)));
}

void writeView(const std::string& path) {
  static std::array<uint8_t, 320 * 200 * 3> rgb;
  machine::composeView(rgb, true);
  if (!writeRgbPng(path, rgb, kScreenWidth, kScreenHeight))
    std::fprintf(stderr, "snaphit-run: cannot write %s\n", path.c_str());
}

}  // namespace

int recordHeadless(const std::string& dir, const SimOptions& options, const std::string& scriptText,
                   const std::string& recordingPath) {
  SimOptions o = options;
  std::unique_ptr<replay::Recorder> recorder;
  const std::string path = absolute(recordingPath);
  // Made once the script has parsed, so a bad script leaves no empty file.
  o.front = [&](Host& sim) -> Host& {
    std::string why;
    std::FILE* file = replay::createRecordingFile(path, why);
    if (file == nullptr) throw std::runtime_error("cannot record into " + recordingPath + ": " + why);
    recorder = std::make_unique<replay::Recorder>(sim, file, "snaphit-run " SNAPHIT_VERSION, gameDigests());
    return *recorder;
  };
  const int status = runHeadless(dir, o, scriptText);
  if (recorder && !recorder->finish(status)) {
    std::fprintf(stderr, "snaphit-run: the recording %s was not written whole\n", recordingPath.c_str());
    return kRunScriptError;
  }
  return status;
}

int replayHeadless(const std::string& dir, const std::string& recordingPath, const SimOptions& options) {
  ReplayOptions o;
  o.tracePath = options.tracePath;
  o.maxTicks = options.maxTicks;
  return replayHeadless(dir, recordingPath, o);
}

int replayHeadless(const std::string& dir, const std::string& recordingPath, const ReplayOptions& options) {
  std::string error;
  std::optional<replay::Recording> recording = replay::readRecording(recordingPath, error);
  if (!recording) {
    std::fprintf(stderr, "snaphit-run: %s: %s\n", recordingPath.c_str(), error.c_str());
    return kRunScriptError;
  }
  if (!options.resultsDir.empty()) {
    if (const std::string why = replay::resultsRefused(options.resultsDir, *recording); !why.empty()) {
      std::fprintf(stderr, "snaphit-run: --results: %s\n", why.c_str());
      return kRunScriptError;
    }
  }
  const std::unique_ptr<replay::ReplayFolder> copies = replay::ReplayFolder::make(dir, *recording, error);
  if (!copies) {
    std::fprintf(stderr, "snaphit-run: %s: cannot replay in %s: %s\n", recordingPath.c_str(), dir.c_str(),
                 error.c_str());
    return kRunScriptError;
  }
  SimOptions o;
  o.tracePath = options.tracePath;
  // The trace's virtual time then runs as in the recorded run.
  o.startTick = recording->startTick;
  o.maxTicks = options.maxTicks;
  o.stopWhenScriptDone = false;
  std::unique_ptr<replay::Player> player;
  const std::string prefix = absolute(options.viewPrefix);
  int views = 0;
  o.front = [&](Host& sim) -> Host& {
    player = std::make_unique<replay::Player>(sim, std::move(*recording), gameDigests());
    if (!prefix.empty()) {
      player->onDigest = [&](int64_t, const replay::Digest&) {
        char number[24];
        std::snprintf(number, sizeof number, "-%03d.png", ++views);
        writeView(prefix + number);
      };
    }
    return *player;
  };
  int status = runHeadless(copies->path(), o, "");
  if (!player) return status;
  if (!prefix.empty()) writeView(prefix + "-end.png");
  if (const std::string drift = player->finish(status); !drift.empty()) {
    std::fprintf(stderr, "snaphit-run: %s: %s\n", recordingPath.c_str(), drift.c_str());
    status = replay::kDrifted;
  } else if (player->stoppedByHost()) {
    std::fprintf(stderr,
                 "snaphit-run: %s: the replay stopped at --max-ticks (%g ticks) at call %lld, before the "
                 "recording's end at call %lld\n",
                 recordingPath.c_str(), options.maxTicks, static_cast<long long>(player->calls()),
                 static_cast<long long>(player->lastCall()));
    status = kReplayCutShort;
  }
  if (!options.resultsDir.empty()) {
    if (!copies->saveInto(options.resultsDir, error)) {
      std::fprintf(stderr, "snaphit-run: --results: %s\n", error.c_str());
      return kRunScriptError;
    }
  }
  return status;
}
