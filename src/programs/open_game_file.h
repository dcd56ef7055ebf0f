// A game file the player opens (a double click, `snaphit FILE.snp`): copied
// into the folder the game plays, under a name the game lists, never over
// another file there.
#pragma once

#include <string>

struct OpenedGame {
  std::string name;   // what the game finds it under in the folder
  std::string error;  // when it was not taken: why
};

// A file the game would not play is refused. One already in `folder` with
// the same bytes is taken as it is; otherwise the file is copied in under
// its own name when that is free and one the game lists (at most 12
// characters, *.snp), else under its first eight plain characters with a
// number ("family1.snp") that no file there has.
OpenedGame openGameFile(const std::string& file, const std::string& folder);
