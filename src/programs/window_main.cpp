// snaphit: the game in a window.
#define SDL_MAIN_HANDLED  // our own main; SDL needs no entry wrapper here
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "bytes/utf8_path.h"
#include "programs/game_digests.h"
#include "programs/open_game_file.h"
#include "programs/paced_host.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "replay/replay_folder.h"
#include "hosts/common/player_folder.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/common/settings.h"
#include "machine/notice.h"
#include "game/shell/game_state.h"
#include "game/shell/shell.h"

namespace {

// The host is the running host exactly as long as it lives.
struct Attached {
  explicit Attached(Host& host) { setHost(&host); }
  ~Attached() { setHost(nullptr); }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;
};

constexpr const char* kUsage = "usage: snaphit [FILE.snp | -h | --help | --version | --copy-demo DEMO FOLDER]\n";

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
// Why the player's folder lacks the demo ("" when it has it).
std::string gNoDemo;

void messageBox(const std::string& text, UINT icon) {
  MessageBoxW(nullptr, pathFromUtf8(text).wstring().c_str(), L"Snap-Hit", MB_OK | icon | MB_SETFOREGROUND);
}
// What the game tells the player, shown where there is no console to read
// it on: in a box of its own thread, so the game goes on meanwhile; the
// program ends only once the player has closed every box.
std::vector<std::thread> gNotices;
void showNotice(const std::string& text) {
  gNotices.emplace_back([text] { messageBox(text, MB_ICONWARNING); });
}
void awaitNotices() {
  for (std::thread& box : gNotices) box.join();
}
#endif

// A failure to start: on standard error, and where nobody sees that (the
// game started from the desktop on Windows), in a message box, with `cause`
// when there is one.
void sayStartFailure(const std::string& text, [[maybe_unused]] const std::string& cause = "") {
  std::fprintf(stderr, "snaphit: %s\n", text.c_str());
#ifdef _WIN32
  if (!gConsole) messageBox(cause.empty() ? text : text + "\n\n" + cause, MB_ICONERROR);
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

// The help is the same on both systems but for where the game's files and
// its settings are, and the drivers a system has.
struct HelpLines {
  const char* games;     // whose folder the game plays, up to the folder's name
  const char* started;   // how that folder gets its games
  const char* saved;     // where F12 and F9 write
  const char* settings;  // where the window's settings are kept
  const char* system;    // the system's own environment variables
  const char* copyDemo;  // --copy-demo, where the program has it
};
#ifdef _WIN32
constexpr HelpLines kHelpLines{
    "of your own folder, %APPDATA%\\snaphit, now\n",
    "and keeps the high scores inside them. Each start copies into it the demo\n"
    "files (the folder demo beside snaphit.exe) it does not hold yet; a file\n"
    "already there is never replaced. Game files you put there appear in the list.\n",
    "your folder",
    "The window's size, full screen and 4:3 are remembered in window.conf there.\n",
    "  SDL_AUDIODRIVER      SDL's sound driver; without a sound device the game\n"
    "                       plays silently\n",
    ""};
#else
constexpr HelpLines kHelpLines{
    "of the folder it is started in, and keeps the high\n"
    "scores inside them; now that is\n",
    "snaphit-play starts it in your own folder, with the demo games.\n",
    "the game's folder",
    "The window's size, full screen and 4:3 are remembered in\n"
    "$XDG_CONFIG_HOME/snaphit/window.conf (else ~/.config/snaphit/window.conf).\n",
    "  XDG_CONFIG_HOME      where the window's settings are kept\n"
    "  DISPLAY, WAYLAND_DISPLAY   the display to open the window on\n"
    "  SDL_VIDEODRIVER, SDL_AUDIODRIVER   SDL's drivers; without a sound device\n"
    "                       the game plays silently\n",
    "\n"
    "snaphit --copy-demo DEMO FOLDER makes FOLDER when missing and copies into it\n"
    "each file of DEMO it does not hold yet, never replacing one (snaphit-play's\n"
    "first step).\n"};
#endif

void printHelp() {
#ifdef _WIN32
  const std::filesystem::path folder = windowsPlayerFolder();
  const std::string shown = folder.empty() ? std::string("(none: Windows names no APPDATA folder)") : utf8Of(folder);
#else
  const std::string shown = currentFolder();
#endif
  const HelpLines& h = kHelpLines;
  std::printf(
      "%s\n"
      "Snap-Hit, the picture-search game. It plays the game files (*.snp) and the\n"
      "overlay (snaphit.ovl) %s"
      "  %s\n"
      "%s"
      "Given a game file (FILE.snp; a double click on one), it copies the file into\n"
      "that folder, under a free name when a file there of its name has other bytes,\n"
      "and starts with that game highlighted.\n"
      "\n"
      "Window keys (the game never sees them):\n"
      "  F10             square pixels / the 4:3 picture of a VGA monitor\n"
      "  F11, Alt+Enter  full screen and back\n"
      "  F12             a screenshot, snaphit-NNNN.png, in %s\n"
      "  F9              the game so far, from its start, as a recording,\n"
      "                  snaphit-NNNN.rec, in %s\n"
      "%s"
      "\n"
      "Environment:\n"
      "  SNAPHIT_ASPECT=4:3   start in the 4:3 picture (any other value: square)\n"
      "  SNAPHIT_RECORD=FILE  record the game into FILE, a new file (snaphit-run\n"
      "                       --replay FILE plays it back)\n"
      "  SNAPHIT_REPLAY=FILE  play the recording FILE in the window, paced as it\n"
      "                       was played, instead of taking the mouse and keys; it\n"
      "                       plays on copies of the game files, never changing them\n"
      "  SNAPHIT_REPLAY_RESULTS=DIR  with SNAPHIT_REPLAY: the game files as the\n"
      "                       replay left them, written into DIR as new files\n"
      "%s%s",
      kUsage, h.games, shown.c_str(), h.started, h.saved, h.saved, h.settings, h.system, h.copyDemo);
}

// The environment's SNAPHIT_ASPECT wins over the remembered picture shape.
SdlHostOptions startOptions(const WindowSettings& remembered) {
  SdlHostOptions options = hostOptionsFromEnvironment();
  if (remembered.scale > 0) options.scale = remembered.scale;
  options.fullScreen = remembered.fullScreen;
  if (std::getenv("SNAPHIT_ASPECT") == nullptr) options.monitorAspect = remembered.monitorAspect;
  return options;
}

// The recording named by SNAPHIT_REPLAY, with the copies of this folder's
// game files it plays on; nullopt (the message said) when it cannot be
// played here.
struct Replay {
  replay::Recording recording;
  std::unique_ptr<replay::ReplayFolder> copies;
};
std::optional<Replay> loadReplay(const std::string& folder, const char* path, const char* results) {
  std::string error;
  std::optional<replay::Recording> recording = replay::readRecording(path, error);
  if (!recording) {
    sayStartFailure(std::string(path) + ": " + error);
    return std::nullopt;
  }
  if (results != nullptr) {
    if (const std::string why = replay::resultsRefused(results, *recording); !why.empty()) {
      sayStartFailure("SNAPHIT_REPLAY_RESULTS: " + why);
      return std::nullopt;
    }
  }
  std::unique_ptr<replay::ReplayFolder> copies;
#ifdef _WIN32
  // As on Linux, the folder it was started in when that holds the recorded
  // game files; else the player's folder.
  std::string there;
  const std::string started = currentFolder();
  copies = replay::ReplayFolder::make(started, *recording, there);
  if (!copies && (copies = replay::ReplayFolder::make(folder, *recording, error)) == nullptr) {
    sayStartFailure(std::string(path) + ": cannot replay in " + started + " (" + there + ") nor in " + folder +
                    " (" + error + ")");
    return std::nullopt;
  }
#else
  copies = replay::ReplayFolder::make(folder, *recording, error);
#endif
  if (!copies) {
    sayStartFailure(std::string(path) + ": cannot replay in " + folder + ": " + error);
    return std::nullopt;
  }
  return Replay{std::move(*recording), std::move(copies)};
}

// The game in the window, on the files of `folder`: as it is played (recorded
// into `recordPath` when given), or as a demo of the recording `replayPath`.
int runWindow(const std::string& folder, const std::filesystem::path& settingsFile, const char* replayPath,
              const char* recordPath, const char* resultsPath, const std::string& chosen) {
  std::optional<Replay> demo;
  if (replayPath != nullptr && !(demo = loadReplay(folder, replayPath, resultsPath))) return 2;
  if (demo) recordPath = nullptr;
  // Made before the window opens, so a name that is taken is said at once;
  // removed again when no window comes up.
  struct NewRecording {
    std::FILE* file = nullptr;
    std::string path;
    ~NewRecording() {
      if (file != nullptr) std::fclose(file), std::filesystem::remove(pathFromUtf8(path));
    }
  } made;
  if (recordPath != nullptr) {
    std::string why;
    if ((made.file = replay::createRecordingFile(recordPath, why)) == nullptr) {
      sayStartFailure(std::string("cannot record into ") + recordPath + ": " + why);
      return 2;
    }
    made.path = recordPath;
  }
  // The game's files are those of its folder; a demo plays on its copies,
  // so the player's files stay as they are.
  machine::mountDrive(demo ? demo->copies->path() : folder);
  SdlHost host(startOptions(loadWindowSettings(settingsFile)));
  host.screenshotFolder = folder;
  std::unique_ptr<PacedHost> paced;
  std::unique_ptr<replay::Player> player;
  std::unique_ptr<replay::Recorder> recorder;
  if (demo) {
    // Input comes from the recording, at the pace it was played.
    host.setFeedsInput(false);
    paced = std::make_unique<PacedHost>(host, [&host] { host.pollAwake(); }, demo->recording);
    player = std::make_unique<replay::Player>(*paced, std::move(demo->recording), gameDigests());
  } else {
    // Without SNAPHIT_RECORD the recording is kept in memory only, for F9.
    recorder = std::make_unique<replay::Recorder>(host, std::exchange(made.file, nullptr), "snaphit " SNAPHIT_VERSION,
                                                  gameDigests());
    host.onSaveRecording = [&recorder] {
      if (const std::string name = recorder->saveCopy(); name.empty())
        std::fprintf(stderr, "snaphit: could not write a recording (snaphit-NNNN.rec) in the current folder\n");
    };
  }
  int status = 0;
  {
    Attached attached(player ? static_cast<Host&>(*player) : static_cast<Host&>(*recorder));
    // Closing the window ends the game from inside a platform call; the
    // entry turns that into the status, and the host then shuts SDL down.
    status = programMainChoosing(chosen);
  }
  if (recordPath != nullptr && !recorder->finish(status))
    std::fprintf(stderr, "snaphit: the recording %s was not written whole\n", recordPath);
  if (player) {
    if (const std::string drift = player->finish(status); !drift.empty()) {
      std::fprintf(stderr, "snaphit: %s: %s\n", replayPath, drift.c_str());
      status = replay::kDrifted;
    }
    std::string why;
    if (resultsPath != nullptr && !demo->copies->saveInto(resultsPath, why)) {
      std::fprintf(stderr, "snaphit: SNAPHIT_REPLAY_RESULTS: %s\n", why.c_str());
      status = 2;
    }
  }
  // The game's screen said it; a terminal or the desktop's log should too.
  if (gs.mousePresent == -1 && gs.gameCount == 0) {
#ifdef _WIN32
    const std::string cause = gNoDemo;
#else
    const std::string cause;
#endif
    sayStartFailure("nothing to play in " + folder + ": it needs game files (*.snp) and the overlay snaphit.ovl",
                    cause);
  }
  std::string why;
  if (!saveWindowSettings(settingsFile, {host.scale(), host.fullScreen(), host.monitorAspect()}, why))
    std::fprintf(stderr, "snaphit: the window's settings were not kept: %s\n", why.c_str());
  else if (!why.empty())
    std::fprintf(stderr, "snaphit: the window's settings: %s\n", why.c_str());
  return status;
}

}  // namespace

namespace {

int runProgram(int argc, char** argv) {
#ifdef _WIN32
  gConsole = connectConsole();
  if (!gConsole) machine::setNoticeSink(showNotice);
  struct AwaitNotices {
    ~AwaitNotices() { awaitNotices(); }
  } notices;
#endif
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("snaphit %s\n", SNAPHIT_VERSION);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printHelp();
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--copy-demo") == 0) return copyDemo(argv[2], argv[3]);
  // A game file to play (a double click): copied into the folder the game
  // plays and highlighted there. Named from where the game was started.
  std::filesystem::path opened;
  if (argc == 2 && argv[1][0] != '-' && argv[1][0] != '\0') {
    std::error_code ec;
    opened = std::filesystem::absolute(pathFromUtf8(argv[1]), ec);
    if (ec) opened = pathFromUtf8(argv[1]);
  }
  if (argc > 1 && opened.empty()) {
    // Said as the tools say a wrong command line.
    const bool known = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                       std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "--copy-demo") == 0;
    const std::string problem = !known ? "'" + std::string(argv[1]) + "' is not an option"
                                : std::strcmp(argv[1], "--copy-demo") == 0 ? "--copy-demo takes DEMO and FOLDER"
                                                                           : std::string(argv[1]) + " takes nothing after it";
    std::fprintf(stderr, "snaphit: %s\nTry 'snaphit --help' for more information.\n", problem.c_str());
    return 2;
  }
  SDL_SetMainReady();
  auto environment = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  const char* replayPath = environment("SNAPHIT_REPLAY");
  const char* recordPath = environment("SNAPHIT_RECORD");
  const char* resultsPath = environment("SNAPHIT_REPLAY_RESULTS");
#ifdef _WIN32
  // Started from its unpacked folder (or a shortcut anywhere), the game plays
  // the player's copies: the scores never go into the files it came with.
  const std::filesystem::path playerFolder = windowsPlayerFolder();
  if (playerFolder.empty()) {
    sayStartFailure("Windows names no application data folder (APPDATA) to keep your games and scores in");
    return 1;
  }
  const SeedReport seeded = seedPlayerFolder(programFolder() / L"demo", playerFolder);
  for (const std::string& problem : seeded.problems) std::fprintf(stderr, "snaphit: %s\n", problem.c_str());
  std::error_code noFolder;
  if (!std::filesystem::is_directory(programFolder() / L"demo", noFolder))
    gNoDemo = "There is no folder \"demo\" beside snaphit.exe, so no games were copied into " +
              utf8Of(playerFolder) + ". Unpack the whole zip file, then start snaphit.exe in the unpacked folder.";
  if (!seeded.folderReady) {
    sayStartFailure(seeded.problems.empty() ? "cannot use the folder " + utf8Of(playerFolder) : seeded.problems.front());
    return 1;
  }
  const std::string folder = utf8Of(playerFolder);
  const std::filesystem::path settingsFile = playerFolder / L"window.conf";
#else
  const std::string folder = currentFolder();
  const std::filesystem::path settingsFile =
      windowSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
#endif
  std::string chosen;
  if (!opened.empty()) {
    const OpenedGame game = openGameFile(utf8Of(opened), folder);
    if (!game.error.empty()) {
      sayStartFailure(game.error);
      return 1;
    }
    chosen = game.name;
  }
  // Nothing that goes wrong ends the program without a message and a status.
  try {
    return runWindow(folder, settingsFile, replayPath, recordPath, resultsPath, chosen);
  } catch (const std::bad_alloc&) {
    sayStartFailure("out of memory");
  } catch (const std::exception& e) {  // no window (SdlHostError)
    sayStartFailure(e.what());
  }
  return 1;
}

}  // namespace

// Whatever escapes (the launcher's copy, the settings) ends with a message
// and a status, never an abort.
int main(int argc, char** argv) {
  try {
    return runProgram(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snaphit: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "snaphit: an unknown error ended the program\n");
  }
  return 1;
}
