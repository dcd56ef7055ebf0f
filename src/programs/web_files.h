// Which files the page takes into its storage, by the game's own rules and
// the authoring tool's reasons: a file the game would refuse, or could not
// find under its name, is refused with the reason.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace webfiles {

struct Verdict {
  bool accepted = false;
  std::string storedName;  // the name the game looks for it under
  std::string why;         // when refused
};

// A file the player adds (from a file input or dropped on the page).
Verdict judgeAddedFile(const std::string& name, std::span<const uint8_t> bytes);

// A stored file: true when the game would take it, or when it is none of the
// game's files (the game never looks at it); otherwise false with the reason.
bool storedFileUsable(const std::string& name, std::span<const uint8_t> bytes, std::string& why);

}  // namespace webfiles
