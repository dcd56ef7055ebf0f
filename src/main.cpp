// snaphit: the game in a window.
#define SDL_MAIN_HANDLED  // our own main; SDL needs no entry wrapper here
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "game_digests.h"
#include "platform/replay/recorder.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings.h"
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
      "The window's size, full screen and 4:3 are remembered in\n"
      "$XDG_CONFIG_HOME/snaphit/window.conf (else ~/.config/snaphit/window.conf).\n"
      "\n"
      "Environment:\n"
      "  SNAPHIT_ASPECT=4:3   start in the 4:3 picture (any other value: square)\n"
      "  SNAPHIT_RECORD=FILE  record the game into FILE (snaphit-run --replay FILE\n"
      "                       plays it back)\n"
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
    SdlBackend host(startOptions(loadWindowSettings(settingsFile)));
    std::unique_ptr<replay::Recorder> recorder;
    if (const char* path = std::getenv("SNAPHIT_RECORD"); path != nullptr && *path != '\0')
      recorder = std::make_unique<replay::Recorder>(host, path, "snaphit " SNAPHIT_VERSION, gameDigests());
    Attached attached(recorder ? static_cast<Backend&>(*recorder) : host);
    // Closing the window ends the game from inside a platform call; the
    // entry turns that into the status, and the host then shuts SDL down.
    const int status = programMain();
    if (recorder && !recorder->finish(status))
      std::fprintf(stderr, "snaphit: the recording %s was not written whole\n", std::getenv("SNAPHIT_RECORD"));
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
