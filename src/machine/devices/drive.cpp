// The machine's drive: the folder whose files the program sees as its
// current directory. A host mounts it (the window its own current
// directory, the simulated host the run's folder); it stays mounted across
// machine resets, as a disk stays in its drive.
#include <cctype>
#include <string>

#include "machine/host.h"
#include "machine/platform.h"

namespace {

std::string& drive() {
  static std::string folder = ".";
  return folder;
}

bool isAbsolute(const std::string& name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
#ifdef _WIN32
  return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
         (name[2] == '/' || name[2] == '\\');
#else
  return false;
#endif
}

}  // namespace

std::string onDrive(const std::string& name) {
  // "." is the process's own current directory: names stay as they are.
  if (name.empty() || drive() == "." || isAbsolute(name)) return name;
  return drive() + "/" + name;
}

namespace machine {

void mountDrive(const std::string& folder) { drive() = folder.empty() ? "." : folder; }

const std::string& mountedDrive() { return drive(); }

}  // namespace machine
