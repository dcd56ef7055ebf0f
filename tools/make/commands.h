// The subcommands of snaphit-make, callable in-process. Each returns the
// process exit status and writes its report and errors to `out`.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct ManifestOptions;
struct GameSource;
struct ScreenSource;

// `game` without files: `read` gives the game (a manifest read from a file,
// or from pixels a page hands in) and may add warnings; the file is built
// and refused, with the reasons of `check`, when it would not play. The
// messages read as `game` prints them, each naming `manifest` or the field.
struct GameBuild {
  std::vector<uint8_t> bytes;  // empty when refused
  std::vector<std::string> warnings, errors;
};
GameBuild buildGame(const std::function<GameSource(std::vector<std::string>&)>& read, const std::string& manifest);
int runGameCommand(const std::string& manifest, const std::string& output, std::ostream& out);
int runGameCommandWith(const std::string& manifest, const std::string& output, const ManifestOptions& options,
                       std::ostream& out);
int runOverlayCommand(const std::string& manifest, const std::string& output, std::ostream& out);
// `check` and `info` write their report to `out` and what kept them from
// reading the file at all to `err`.
int runCheckCommand(const std::string& file, std::ostream& out, std::ostream& err);
int runInfoCommand(const std::string& file, std::ostream& out, std::ostream& err);
inline int runCheckCommand(const std::string& file, std::ostream& out) { return runCheckCommand(file, out, out); }
inline int runInfoCommand(const std::string& file, std::ostream& out) { return runInfoCommand(file, out, out); }
int runExtractCommand(const std::string& file, const std::string& directory, std::ostream& out);

struct LintFindings {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

// The checks behind `check`, on a file's bytes.
LintFindings lintGameFile(const std::vector<uint8_t>& bytes);
LintFindings lintOverlayFile(const std::vector<uint8_t>& bytes);
// The regions of a screen's map (numbers from 0) that no clue with text
// names: the player is never sent to find them.
std::vector<int> regionsNoClueAsks(const ScreenSource& screen);

// Game file or overlay: by the name's extension (.snp / .ovl, any case),
// else by the signature word.
bool looksLikeGameFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Named like the overlay (.ovl, any case) or carrying the game files'
// signature: what `check` and `info` take for a data file at all.
bool looksLikeDataFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Why the game would not find a data file under this name, or "" when it
// would: the start-up scan lists game files "*.snp" whose names have at most
// 12 characters, and opens the overlay only as "snaphit.ovl" (in any letter
// case).
std::string fileNameProblem(const std::string& path, bool isGame);
