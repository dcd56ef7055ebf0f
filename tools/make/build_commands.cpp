// `game` and `overlay`: manifest in, sealed data file out.
#include <stdexcept>

#include "commands.h"
#include "manifest.h"
#include "output_file.h"

namespace {

int writeOut(const std::string& output, const std::vector<uint8_t>& bytes, std::ostream& out) {
  std::string why;
  if (!replaceFile(output, bytes, why)) {
    out << "snaphit-make: error: " << output << ": cannot write the file: " << why << "\n";
    return 1;
  }
  return 0;
}

// Warnings found before an error are printed too: a typo in a region colour
// warns about the stray colour and then fails on the clue that needed it.
void printWarnings(const std::vector<std::string>& warnings, std::ostream& out) {
  for (const auto& w : warnings) out << "snaphit-make: warning: " << w << "\n";
}

template <typename Read, typename Build>
int buildCommand(const std::string& manifest, const std::string& output, bool isGame, Read read,
                 Build build, std::ostream& out) {
  std::vector<std::string> warnings;
  try {
    auto source = read(manifest, warnings);
    const std::string nameProblem = fileNameProblem(output, isGame);
    if (!nameProblem.empty()) warnings.push_back(output + ": " + nameProblem);
    printWarnings(warnings, out);
    warnings.clear();
    return writeOut(output, build(source), out);
  } catch (const MakeError& e) {
    printWarnings(warnings, out);
    out << "snaphit-make: error: " << e.what() << "\n";
  } catch (const std::length_error& e) {
    printWarnings(warnings, out);
    out << "snaphit-make: error: " << manifest << ": " << e.what() << "\n";
  }
  return 1;
}

}  // namespace

int runGameCommand(const std::string& manifest, const std::string& output, std::ostream& out) {
  return buildCommand(manifest, output, true, readGameManifest,
                      [](const GameSource& g) { return buildGameFile(g); }, out);
}

int runOverlayCommand(const std::string& manifest, const std::string& output, std::ostream& out) {
  return buildCommand(manifest, output, false, readOverlayManifest,
                      [](const OverlaySource& o) { return buildOverlayFile(o); }, out);
}
