// Every message snaphit-make prints about its input goes through here, in
// one form: "snaphit-make: error: FILE: what is wrong".
#pragma once

#include <ostream>
#include <string>

enum class Severity { kError, kWarning, kNote };

inline void report(std::ostream& out, Severity severity, const std::string& where, const std::string& what) {
  const char* word = severity == Severity::kError ? "error" : severity == Severity::kWarning ? "warning" : "note";
  out << "snaphit-make: " << word << ": " << where << (where.empty() || what.empty() ? "" : ": ") << what << "\n";
}
// A message that names its file itself ("beach.json: screens[0]: ...").
inline void report(std::ostream& out, Severity severity, const std::string& message) {
  report(out, severity, message, "");
}
