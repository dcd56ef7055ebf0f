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

#ifdef _WIN32
#include <windows.h>
#endif

#include "bytes/utf8_path.h"
#include "programs/game_digests.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "hosts/sdl/player_folder.h"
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

constexpr const char* kUsage = "usage: snaphit [--help | --version | --copy-demo DEMO FOLDER]\n";

std::string currentFolder() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : utf8Of(here);
}

#ifdef _WIN32
// The game is a GUI program: it has no console of its own. Started from a
// console it writes there (--help, --version, a failure); started with its
// output going to a pipe or a file, it keeps that. True when standard error
// goes somewhere someone may read it.
bool connectConsole() {
  auto usable = [](DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
  };
  const bool out = usable(STD_OUTPUT_HANDLE), err = usable(STD_ERROR_HANDLE);
  if (out && err) return true;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return err;
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
  return true;
}
bool gConsole = true;
#endif

// A failure to start: on standard error, and where nobody sees that (the
// game started from the desktop on Windows), in a message box.
void sayStartFailure(const std::string& text) {
  std::fprintf(stderr, "snaphit: %s\n", text.c_str());
#ifdef _WIN32
  if (!gConsole)
    MessageBoxW(nullptr, pathFromUtf8(text).wstring().c_str(), L"Snap-Hit", MB_OK | MB_ICONERROR);
#endif
}

// --copy-demo DEMO FOLDER: what snaphit-play does before it starts the game.
// Status 0 when every demo file is there, 3 when some could not be copied
// (said on standard error; the game can still be played), 1 when there is
// no folder to play in.
int copyDemo(const char* demo, const char* folder) {
  const SeedReport report = seedPlayerFolder(pathFromUtf8(demo), pathFromUtf8(folder));
  for (const std::string& problem : report.problems) std::fprintf(stderr, "snaphit: %s\n", problem.c_str());
  return !report.folderReady ? 1 : report.problems.empty() ? 0 : 3;
}

#ifdef _WIN32
void printHelp() {
  const std::filesystem::path folder = windowsPlayerFolder();
  const std::string shown = folder.empty() ? std::string("(none: Windows names no APPDATA folder)") : utf8Of(folder);
  std::printf(
      "%s\n"
      "Snap-Hit, the picture-search game. It plays the game files (*.snp) and the\n"
      "overlay (snaphit.ovl) of your own folder, %%APPDATA%%\\snaphit, now\n"
      "  %s\n"
      "and keeps the high scores inside them. Each start copies into it the demo\n"
      "files (the folder demo beside snaphit.exe) it does not hold yet; a file\n"
      "already there is never replaced. Game files you put there appear in the list.\n"
      "\n"
      "Window keys (the game never sees them):\n"
      "  F10             square pixels / the 4:3 picture of a VGA monitor\n"
      "  F11, Alt+Enter  full screen and back\n"
      "  F12             a screenshot, snaphit-NNNN.png, in your folder\n"
      "  F9              the game so far, from its start, as a recording,\n"
      "                  snaphit-NNNN.rec, in your folder\n"
      "The window's size, full screen and 4:3 are remembered in window.conf there.\n"
      "\n"
      "Environment:\n"
      "  SNAPHIT_ASPECT=4:3   start in the 4:3 picture (any other value: square)\n"
      "  SNAPHIT_RECORD=FILE  record the game into FILE (snaphit-run --replay FILE\n"
      "                       plays it back)\n"
      "  SNAPHIT_REPLAY=FILE  play the recording FILE in the window, paced as it\n"
      "                       was played, instead of taking the mouse and keys\n"
      "  SDL_AUDIODRIVER      SDL's sound driver; without a sound device the game\n"
      "                       plays silently\n",
      kUsage, shown.c_str());
}
#else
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
      "                       the game plays silently\n"
      "\n"
      "snaphit --copy-demo DEMO FOLDER makes FOLDER when missing and copies into it\n"
      "each file of DEMO it does not hold yet, never replacing one (snaphit-play's\n"
      "first step).\n",
      kUsage, currentFolder().c_str());
}
#endif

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
    sayStartFailure(std::string("cannot read ") + path);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<replay::Recording> recording = replay::parseRecording(text.str(), error);
  if (!recording) {
    sayStartFailure(std::string(path) + ": " + error);
    return std::nullopt;
  }
  if (const std::string why = replay::folderDiffers(".", *recording); !why.empty()) {
    sayStartFailure(std::string(path) + ": cannot replay in " + currentFolder() + ": " + why);
    return std::nullopt;
  }
  return recording;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  gConsole = connectConsole();
#endif
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("snaphit %s\n", SNAPHIT_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    printHelp();
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--copy-demo") == 0) return copyDemo(argv[2], argv[3]);
  if (argc > 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  SDL_SetMainReady();
#ifdef _WIN32
  // Started from its unpacked folder (or a shortcut anywhere), the game plays
  // the player's copies: the scores never go into the files it came with.
  // Names in the environment are taken from where it was started.
  std::string replayName, recordName;
  for (auto [variable, into] : {std::pair{"SNAPHIT_REPLAY", &replayName}, std::pair{"SNAPHIT_RECORD", &recordName}})
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      std::error_code ec;
      const std::filesystem::path full = std::filesystem::absolute(pathFromUtf8(value), ec);
      *into = ec ? std::string(value) : utf8Of(full);
    }
  const std::filesystem::path folder = windowsPlayerFolder();
  if (folder.empty()) {
    sayStartFailure("Windows names no application data folder (APPDATA) to keep your games and scores in");
    return 1;
  }
  const SeedReport seeded = seedPlayerFolder(programFolder() / L"demo", folder);
  for (const std::string& problem : seeded.problems) std::fprintf(stderr, "snaphit: %s\n", problem.c_str());
  std::error_code entered;
  if (seeded.folderReady) std::filesystem::current_path(folder, entered);
  if (!seeded.folderReady || entered) {
    sayStartFailure(seeded.problems.empty() ? "cannot enter the folder " + utf8Of(folder) + ": " + entered.message()
                                            : seeded.problems.front());
    return 1;
  }
  const std::filesystem::path settingsFile = folder / L"window.conf";
  const char* replayPath = replayName.empty() ? nullptr : replayName.c_str();
  const char* recordPath = recordName.empty() ? nullptr : recordName.c_str();
#else
  const std::filesystem::path settingsFile =
      windowSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const char* replayPath = std::getenv("SNAPHIT_REPLAY");
  if (replayPath != nullptr && *replayPath == '\0') replayPath = nullptr;
  const char* recordPath = std::getenv("SNAPHIT_RECORD");
#endif
  try {
    std::optional<replay::Recording> recording;
    if (replayPath != nullptr && !(recording = loadReplay(replayPath))) return 2;
    SdlBackend host(startOptions(loadWindowSettings(settingsFile)));
    std::unique_ptr<replay::Player> player;
    std::unique_ptr<replay::Recorder> recorder;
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
      sayStartFailure("nothing to play in " + currentFolder() +
                      ": it needs game files (*.snp) and the overlay snaphit.ovl");
    std::string why;
    if (!saveWindowSettings(settingsFile, {host.scale(), host.fullScreen(), host.monitorAspect()}, why))
      std::fprintf(stderr, "snaphit: the window's settings were not kept: %s\n", why.c_str());
    return status;
  } catch (const std::runtime_error& e) {  // no window (SdlHostError), or no recording file
    sayStartFailure(e.what());
    return 1;
  }
}
