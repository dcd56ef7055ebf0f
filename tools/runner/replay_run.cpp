#include "runner/replay_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "programs/game_digests.h"
#include "machine/platform.h"
#include "png/png_write.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "runner/headless.h"

namespace {

std::string absolute(const std::string& path) {
  return path.empty() ? path : std::filesystem::absolute(path).string();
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
  o.front = [&](Backend& sim) -> Backend& {
    recorder = std::make_unique<replay::Recorder>(sim, path, "snaphit-run " SNAPHIT_VERSION, gameDigests());
    return *recorder;
  };
  const int status = runHeadless(dir, o, scriptText);
  if (recorder && !recorder->finish(status)) {
    std::fprintf(stderr, "snaphit-run: the recording %s was not written whole\n", recordingPath.c_str());
    return kRunScriptError;
  }
  return status;
}

int replayHeadless(const std::string& dir, const std::string& recordingPath, const SimOptions& options,
                   const std::string& viewPrefix) {
  std::ifstream in(recordingPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "snaphit-run: cannot read %s\n", recordingPath.c_str());
    return kRunScriptError;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<replay::Recording> recording = replay::parseRecording(text.str(), error);
  if (!recording) {
    std::fprintf(stderr, "snaphit-run: %s: %s\n", recordingPath.c_str(), error.c_str());
    return kRunScriptError;
  }
  if (const std::string why = replay::folderDiffers(dir, *recording); !why.empty()) {
    std::fprintf(stderr, "snaphit-run: %s: cannot replay in %s: %s\n", recordingPath.c_str(), dir.c_str(),
                 why.c_str());
    return kRunScriptError;
  }
  SimOptions o;
  o.tracePath = options.tracePath;
  o.stopWhenScriptDone = false;
  o.maxTicks = std::numeric_limits<double>::infinity();  // the recording's end stops it
  std::unique_ptr<replay::Player> player;
  const std::string prefix = absolute(viewPrefix);
  int views = 0;
  o.front = [&](Backend& sim) -> Backend& {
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
  const int status = runHeadless(dir, o, "");
  if (!player) return status;
  if (!prefix.empty()) writeView(prefix + "-end.png");
  if (const std::string drift = player->finish(status); !drift.empty()) {
    std::fprintf(stderr, "snaphit-run: %s: %s\n", recordingPath.c_str(), drift.c_str());
    return replay::kDrifted;
  }
  return status;
}
