// `game` and `overlay`: manifest in, sealed data file out.
//
// - A game file is written only when `check` would find no error in it:
//   the manifest's own rules come first and name the field; the checks of
//   `check` then run on the built bytes, so a game that cannot be played is
//   never written.
#include <stdexcept>

#include "commands.h"
#include "game/data/writer.h"
#include "manifest.h"
#include "output_file.h"
#include "report.h"

namespace {

int writeOut(const std::string& output, const std::vector<uint8_t>& bytes, std::ostream& out) {
  std::string why;
  if (!replaceFile(output, bytes, why)) {
    report(out, Severity::kError, output, "cannot write the file: " + why);
    return 1;
  }
  if (!why.empty()) report(out, Severity::kWarning, output, why);
  return 0;
}

// Warnings found before an error are printed too: a typo in a region colour
// warns about the stray colour and then fails on the clue that needed it.
void printWarnings(const std::vector<std::string>& warnings, std::ostream& out) {
  for (const auto& w : warnings) report(out, Severity::kWarning, w);
}

template <typename Read, typename Build>
int buildCommand(const std::string& manifest, const std::string& output, bool isGame, Read read,
                 Build build, std::ostream& out) {
  std::vector<std::string> warnings;
  try {
    auto source = read(manifest, warnings);
    const std::vector<uint8_t> bytes = build(source);
    const std::string nameProblem = fileNameProblem(output, isGame);
    if (!nameProblem.empty()) warnings.push_back(output + ": " + nameProblem);
    printWarnings(warnings, out);
    return writeOut(output, bytes, out);
  } catch (const MakeError& e) {
    printWarnings(warnings, out);
    report(out, Severity::kError, e.what());
  } catch (const std::length_error& e) {
    printWarnings(warnings, out);
    report(out, Severity::kError, manifest, e.what());
  }
  return 1;
}

}  // namespace

GameBuild buildGame(const std::function<GameSource(std::vector<std::string>&)>& read, const std::string& manifest) {
  GameBuild made;
  try {
    const std::vector<uint8_t> bytes = buildGameFile(read(made.warnings));
    const LintFindings found = lintGameFile(bytes);
    for (const auto& e : found.errors) made.errors.push_back(manifest + ": the game built from it would not play: " + e);
    if (made.errors.empty()) made.bytes = bytes;
  } catch (const MakeError& e) {
    made.errors.push_back(e.what());
  } catch (const std::length_error& e) {
    made.errors.push_back(manifest + ": " + e.what());
  }
  return made;
}

int runGameCommandWith(const std::string& manifest, const std::string& output, const ManifestOptions& options,
                       std::ostream& out) {
  GameBuild made = buildGame(
      [&](std::vector<std::string>& warnings) { return readGameManifest(manifest, warnings, options); }, manifest);
  if (!made.errors.empty()) {
    printWarnings(made.warnings, out);
    for (const auto& e : made.errors) report(out, Severity::kError, e);
    return 1;
  }
  const std::string nameProblem = fileNameProblem(output, true);
  if (!nameProblem.empty()) made.warnings.push_back(output + ": " + nameProblem);
  printWarnings(made.warnings, out);
  return writeOut(output, made.bytes, out);
}

int runOverlayCommand(const std::string& manifest, const std::string& output, std::ostream& out) {
  return buildCommand(
      manifest, output, false,
      [](const std::string& path, std::vector<std::string>& warnings) { return readOverlayManifest(path, warnings); },
      [](const OverlaySource& o) { return buildOverlayFile(o); }, out);
}

int runGameCommand(const std::string& manifest, const std::string& output, std::ostream& out) {
  return runGameCommandWith(manifest, output, ManifestOptions{}, out);
}
