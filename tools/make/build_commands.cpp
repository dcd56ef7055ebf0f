// `game` and `overlay`: manifest in, sealed data file out.
#include <stdexcept>

#include "commands.h"
#include "manifest.h"

namespace {

int writeOut(const std::string& output, const std::vector<uint8_t>& bytes, std::ostream& out) {
  if (!writeWholeFile(output, bytes)) {
    out << "snaphit-make: error: " << output << ": cannot write the file\n";
    return 1;
  }
  return 0;
}

}  // namespace

int runGameCommand(const std::string& manifest, const std::string& output, std::ostream& out) {
  try {
    std::vector<std::string> warnings;
    GameSource game = readGameManifest(manifest, warnings);
    for (const auto& w : warnings) out << "snaphit-make: warning: " << w << "\n";
    return writeOut(output, buildGameFile(game), out);
  } catch (const MakeError& e) {
    out << "snaphit-make: error: " << e.what() << "\n";
  } catch (const std::length_error& e) {
    out << "snaphit-make: error: " << manifest << ": " << e.what() << "\n";
  }
  return 1;
}

int runOverlayCommand(const std::string& manifest, const std::string& output, std::ostream& out) {
  try {
    std::vector<std::string> warnings;
    OverlaySource overlay = readOverlayManifest(manifest, warnings);
    for (const auto& w : warnings) out << "snaphit-make: warning: " << w << "\n";
    return writeOut(output, buildOverlayFile(overlay), out);
  } catch (const MakeError& e) {
    out << "snaphit-make: error: " << e.what() << "\n";
  } catch (const std::length_error& e) {
    out << "snaphit-make: error: " << manifest << ": " << e.what() << "\n";
  }
  return 1;
}
