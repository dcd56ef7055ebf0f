// snaphit-make: builds, seals, checks, describes and unpacks Snap-Hit data
// files. The work is in snaphit_make_lib; this only reads the command line.
#include <CLI/CLI.hpp>

#include <iostream>

#include "commands.h"
#include "seal.h"

int main(int argc, char** argv) {
  CLI::App app{"snaphit-make: the Snap-Hit authoring tool"};
  app.require_subcommand(1);

  std::string manifest, output, file;

  auto* game = app.add_subcommand("game", "Build a game file (.snp) from a game manifest");
  game->add_option("MANIFEST", manifest, "the game manifest (JSON)")->required();
  game->add_option("-o,--output", output, "the game file to write")->required();

  auto* overlay = app.add_subcommand("overlay", "Build the overlay file (snaphit.ovl) from an overlay manifest");
  overlay->add_option("MANIFEST", manifest, "the overlay manifest (JSON)")->required();
  overlay->add_option("-o,--output", output, "the overlay file to write")->required();

  auto* seal = app.add_subcommand("seal", "Stamp a data file's signature and check field for its length");
  seal->add_option("FILE", file, "a game file or the overlay")->required();

  auto* check = app.add_subcommand("check", "Say whether the game accepts a data file and lint it");
  check->add_option("FILE", file, "a game file or the overlay")->required();

  auto* info = app.add_subcommand("info", "Summarise a data file");
  info->add_option("FILE", file, "a game file or the overlay")->required();

  auto* extract = app.add_subcommand("extract", "Unpack a data file into PNG pictures and a manifest");
  extract->add_option("FILE", file, "a game file or the overlay")->required();
  extract->add_option("-o,--output", output, "the folder to write into")->required();

  CLI11_PARSE(app, argc, argv);

  try {
    if (*game) return runGameCommand(manifest, output, std::cerr);
    if (*overlay) return runOverlayCommand(manifest, output, std::cerr);
    if (*seal) return runSeal(file);
    if (*check) return runCheckCommand(file, std::cout);
    if (*info) return runInfoCommand(file, std::cout);
    if (*extract) return runExtractCommand(file, output, std::cerr);
  } catch (const std::exception& e) {
    // Only a failing system (memory, the file system) ends up here.
    std::cerr << "snaphit-make: error: " << (file.empty() ? manifest : file) << ": " << e.what() << "\n";
  }
  return 1;
}
