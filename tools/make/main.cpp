// snaphit-make: builds, seals, checks, describes and unpacks Snap-Hit data
// files. The work is in snaphit_make_lib; this only reads the command line.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bytes/utf8_path.h"
#include "command_line.h"
#include "commands.h"
#include "manifest.h"
#include "playtest.h"
#include "publish.h"
#include "regions.h"
#include "report.h"
#include "review_commands.h"
#include "seal.h"

int main(int argc, char** argv) {
  CLI::App app{"snaphit-make: the Snap-Hit authoring tool", "snaphit-make"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "snaphit-make " SNAPHIT_VERSION);

  std::string manifest, output, file;
  std::vector<std::string> files;

  // A command on one data file, named FILE.
  auto fileCommand = [&app](const char* name, const char* description, std::string& into, const char* what) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("FILE", into, what)->required();
    return command;
  };

  ManifestOptions reading;
  const char* fitHelp = "fit every picture: any PNG or JPEG, cropped to 4:3 and scaled to 200x150";
  auto* game = app.add_subcommand("game", "Build a game file (.snp) from a game manifest");
  game->add_option("MANIFEST", manifest, "the game manifest (JSON)")->required();
  game->add_option("-o,--output", output, "the game file to write")->required();
  game->add_flag("--fit", reading.fitAll, fitHelp);

  auto* overlay = app.add_subcommand("overlay", "Build the overlay file (snaphit.ovl) from an overlay manifest");
  overlay->add_option("MANIFEST", manifest, "the overlay manifest (JSON)")->required();
  overlay->add_option("-o,--output", output, "the overlay file to write")->required();

  auto* seal = fileCommand("seal", "Stamp a data file's signature and check field for its length", file,
                           "a game file or the overlay");

  auto* check = app.add_subcommand("check", "Say whether the game accepts a data file and lint it");
  check->add_option("FILE", files, "game files or the overlay")->required();

  auto* info = fileCommand("info", "Summarise a data file", file, "a game file or the overlay");

  auto* extract =
      fileCommand("extract", "Unpack a data file into PNG pictures and a manifest", file, "a game file or the overlay");
  extract->add_option("-o,--output", output, "the folder to write into")->required();

  auto* clues = fileCommand("clues", "List every clue of every screen and level with the regions it accepts", file,
                            "a game manifest (JSON, for region names) or a game file");
  clues->add_flag("--fit", reading.fitAll, fitHelp);

  PreviewOptions preview;
  auto* previewCommand =
      fileCommand("preview", "Draw a screen as the game shows it, with what each clue accepts marked", preview.file,
                  "a game file, overlay, or either's manifest");
  previewCommand->add_option("--screen", preview.screen, "the screen (play screens from 1, 0 the introduction)");
  previewCommand->add_option("--level", preview.level, "the level 0..3")->check(CLI::Range(0, 3));
  previewCommand->add_flag("--all", preview.all, "one contact sheet of every screen");
  previewCommand->add_option("--overlay", preview.overlay, "the overlay for the side panel (default: the one beside FILE)");
  previewCommand->add_option("-o,--output", preview.output, "the PNG to write, or a folder for one PNG each")->required();
  previewCommand->add_flag("--fit", preview.manifest.fitAll, fitHelp);

  RegionsOptions regions;
  auto* regionsCommand = fileCommand(
      "regions", "Draw every region of each screen, tinted and named over the picture with a coordinate grid",
      regions.file, "a game manifest (JSON) or a game file");
  regionsCommand->add_option("--screen", regions.screen, "only this play screen (from 1)");
  regionsCommand->add_flag("--fit", regions.manifest.fitAll, fitHelp);
  regionsCommand->add_option("-o,--output", regions.output, "the PNG to write, or a folder for one PNG a screen")
      ->required();

  PlaytestOptions playtest;
  auto* playtestCommand =
      fileCommand("playtest", "Play the game through headless, trying every clue of every level where it is drawn",
                  playtest.file, "a game manifest (JSON) or a game file");
  playtestCommand->add_option("--overlay", playtest.overlay, "the overlay to play with (default: the one beside FILE)");
  playtestCommand->add_flag("--fit", playtest.manifest.fitAll, fitHelp);
  playtestCommand->add_flag("-v,--verbose", playtest.verbose, "a line for every clue, not only for problems");
  int32_t playtestSeed = 0;
  auto* seedOption =
      playtestCommand
          ->add_option("--seed", playtestSeed, "the seed the game picks its clues from (default: a fresh one, reported)")
          ->check(CLI::Range(0, kMostPlaytestSeed));
  playtestCommand->add_option("--seeds", playtest.seeds, "play the game this many times, from the seed on")
      ->check(CLI::Range(1, kMostPlaytestSeeds));

  PublishOptions publish;
  auto* publishCommand = app.add_subcommand(
      "publish", "Put game files into the game's page as one HTML file that plays them from anywhere, offline");
  publishCommand->add_option("FILE", publish.games, "the game files (.snp) the page carries")->required();
  publishCommand->add_option("-o,--output", publish.output, "the page to write (default: the first game's name, .html)");
  publishCommand->add_option("--page", publish.page,
                             "the page to put them in (default: publish-page.html of the web build, beside the tool)");

  if (const auto status = parseCommandLine(app, argc, argv)) return *status;

  try {
    if (*game) {
      const int status = runGameCommandWith(manifest, output, reading, std::cerr);
      std::error_code ec;
      if (status == 0) std::cout << output << ": written, " << std::filesystem::file_size(pathFromUtf8(output), ec) << " bytes\n";
      return status;
    }
    if (*overlay) return runOverlayCommand(manifest, output, std::cerr);
    if (*seal) return runSeal(file);
    if (*check) {
      int status = 0;
      for (const std::string& each : files) {
        file = each;  // for the message below
        if (runCheckCommand(file, std::cout, std::cerr) != 0) status = 1;
      }
      return status;
    }
    if (*info) return runInfoCommand(file, std::cout, std::cerr);
    if (*extract) return runExtractCommand(file, output, std::cerr);
    if (*clues) return runCluesCommand(file, std::cout, reading);
    if (*previewCommand) return runPreviewCommand(preview, std::cerr);
    if (*regionsCommand) return runRegionsCommand(regions, std::cout, std::cerr);
    if (*playtestCommand) {
      if (seedOption->count() > 0) playtest.seed = playtestSeed;
      return runPlaytestCommand(playtest, std::cout, std::cerr);
    }
    if (*publishCommand) return runPublishCommand(publish, argv[0], std::cerr);
  } catch (const std::exception& e) {
    // Only a failing system (memory, the file system) ends up here.
    report(std::cerr, Severity::kError, file.empty() ? manifest : file, e.what());
  } catch (...) {
    report(std::cerr, Severity::kError, file.empty() ? manifest : file, "an unknown error ended the command");
  }
  return 1;
}
