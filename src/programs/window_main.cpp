// snaphit: the game in a window.
#define SDL_MAIN_HANDLED  // our own main; SDL needs no entry wrapper here
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "programs/game_digests.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "hosts/sdl/sdl_backend.h"
#include "hosts/sdl/settings.h"
#include "shell/game_state.h"
#include "shell/shell.h"

namespace {

// The host is the running backend exactly as long as it lives.
struct Attached {
  explicit Attached(Backend& host) { setBackend(&host); }
  ~Attached() { setBackend(nullptr); }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;
};

constexpr const char* kUsage = "usage: snaphit [--help | --version]\n";

std::string currentFolder() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : here.string();
}

void printHelp() {
  std::printf(
      "%s\n"
      "Snap-Hit, the picture-search game. It plays the game files (*.snp) and the\n"
      "overlay (snaphit.ovl) of the folder it is started in, and keeps the high\n"
      "scores inside them; now that is\n"
      "  %s\n"
      "snaphit-play starts it in your own folder, with the demo games.\n"
      "\n"
      "Window keys (the game never sees them):\n"
      "  F10             square pixels / the 4:3 picture of a VGA monitor\n"
      "  F11, Alt+Enter  full screen and back\n"
      "  F12             a screenshot, snaphit-NNNN.png, in the game's folder\n"
      "  F9              the game so far, from its start, as a recording,\n"
      "                  snaphit-NNNN.rec, in the game's folder\n"
      "The window's size, full screen and 4:3 are remembered in\n"
      "$XDG_CONFIG_HOME/snaphit/window.conf (else ~/.config/snaphit/window.conf).\n"
      "\n"
      "Environment:\n"
      "  SNAPHIT_ASPECT=4:3   start in the 4:3 picture (any other value: square)\n"
      "  SNAPHIT_RECORD=FILE  record the game into FILE (snaphit-run --replay FILE\n"
      "                       plays it back)\n"
      "  SNAPHIT_REPLAY=FILE  play the recording FILE in the window, paced as it\n"
      "                       was played, instead of taking the mouse and keys\n"
      "  XDG_CONFIG_HOME      where the window's settings are kept\n"
      "  SDL_VIDEODRIVER, SDL_AUDIODRIVER   SDL's drivers; without a sound device\n"
      "                       the game plays silently\n",
      kUsage, currentFolder().c_str());
}

// The environment's SNAPHIT_ASPECT wins over the remembered picture shape.
SdlHostOptions startOptions(const WindowSettings& remembered) {
  SdlHostOptions options = hostOptionsFromEnvironment();
  if (remembered.scale > 0) options.scale = remembered.scale;
  options.fullScreen = remembered.fullScreen;
  if (std::getenv("SNAPHIT_ASPECT") == nullptr) options.monitorAspect = remembered.monitorAspect;
  return options;
}

// The recording named by SNAPHIT_REPLAY, checked against this folder's
// game files; nullopt (the message on stderr) when it cannot be played here.
std::optional<replay::Recording> loadReplay(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "snaphit: cannot read %s\n", path);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<replay::Recording> recording = replay::parseRecording(text.str(), error);
  if (!recording) {
    std::fprintf(stderr, "snaphit: %s: %s\n", path, error.c_str());
    return std::nullopt;
  }
  if (const std::string why = replay::folderDiffers(".", *recording); !why.empty()) {
    std::fprintf(stderr, "snaphit: %s: cannot replay in %s: %s\n", path, currentFolder().c_str(), why.c_str());
    return std::nullopt;
  }
  return recording;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("snaphit %s\n", SNAPHIT_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    printHelp();
    return 0;
  }
  if (argc > 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  SDL_SetMainReady();
  const std::filesystem::path settingsFile =
      windowSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  try {
    const char* replayPath = std::getenv("SNAPHIT_REPLAY");
    if (replayPath != nullptr && *replayPath == '\0') replayPath = nullptr;
    std::optional<replay::Recording> recording;
    if (replayPath != nullptr && !(recording = loadReplay(replayPath))) return 2;
    SdlBackend host(startOptions(loadWindowSettings(settingsFile)));
    std::unique_ptr<replay::Player> player;
    std::unique_ptr<replay::Recorder> recorder;
    const char* recordPath = std::getenv("SNAPHIT_RECORD");
    if (recording) {
      // Input comes from the recording; each recorded tick waits for the real
      // clock to reach it, so the game plays at the speed it was played.
      host.setFeedsInput(false);
      const int64_t hostStart = host.ticks(), recordedStart = recording->startTick;
      player = std::make_unique<replay::Player>(host, std::move(*recording), gameDigests());
      player->onTick = [&host, hostStart, recordedStart](int32_t tick) {
        while (int64_t{host.ticks()} - hostStart < int64_t{tick} - recordedStart) host.poll();
      };
    } else {
      // Without SNAPHIT_RECORD the recording is kept in memory only, for F9.
      const bool toFile = recordPath != nullptr && *recordPath != '\0';
      recorder = std::make_unique<replay::Recorder>(host, toFile ? recordPath : "", "snaphit " SNAPHIT_VERSION,
                                                    gameDigests());
      if (!toFile) recordPath = nullptr;
      host.onSaveRecording = [&recorder] {
        if (const std::string name = recorder->saveCopy(); name.empty())
          std::fprintf(stderr, "snaphit: could not write a recording (snaphit-NNNN.rec) in the current folder\n");
      };
    }
    Attached attached(player ? static_cast<Backend&>(*player) : static_cast<Backend&>(*recorder));
    // Closing the window ends the game from inside a platform call; the
    // entry turns that into the status, and the host then shuts SDL down.
    int status = programMain();
    if (recordPath != nullptr && !recorder->finish(status))
      std::fprintf(stderr, "snaphit: the recording %s was not written whole\n", recordPath);
    if (player) {
      if (const std::string drift = player->finish(status); !drift.empty()) {
        std::fprintf(stderr, "snaphit: %s: %s\n", replayPath, drift.c_str());
        status = replay::kDrifted;
      }
    }
    // The game's screen said it; a terminal or the desktop's log should too.
    if (gs.mousePresent == -1 && gs.gameCount == 0)
      std::fprintf(stderr,
                   "snaphit: nothing to play in %s: it needs game files (*.snp) and the "
                   "overlay snaphit.ovl\n",
                   currentFolder().c_str());
    std::string why;
    if (!saveWindowSettings(settingsFile, {host.scale(), host.fullScreen(), host.monitorAspect()}, why))
      std::fprintf(stderr, "snaphit: the window's settings were not kept: %s\n", why.c_str());
    return status;
  } catch (const std::runtime_error& e) {  // no window (SdlHostError), or no recording file
    std::fprintf(stderr, "snaphit: %s\n", e.what());
    return 1;
  }
}
