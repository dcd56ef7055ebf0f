// The player's own folder of game files. The game keeps its high scores
// inside the files it plays, so an installed (read-only, shared) copy is
// never played in place: the player's folder gets a copy of each demo file
// it does not hold yet, and a file already there is never replaced, since it
// holds the player's scores. The Linux launcher (snaphit-play, through
// `snaphit --copy-demo`) and the Windows game both use this one rule.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct SeedReport {
  bool folderReady = false;            // the folder exists (made when missing)
  std::vector<std::string> problems;  // each demo file not copied, and why
};

// Makes `folder` when missing (on POSIX private to the player, its parents
// as usual), then copies into it each regular file of `demo` whose name the
// folder does not hold in any letter case, as any kind of entry (a folder or
// a dangling link of that name is the player's too). Each copy is written
// under a temporary name and then put in place by a step that never replaces
// an existing name, so the game never finds half a file; the copy is
// writable by its owner.
SeedReport seedPlayerFolder(const std::filesystem::path& demo, const std::filesystem::path& folder);

// True when `folder` holds `name` in any letter case, as any kind of entry.
bool folderHolds(const std::filesystem::path& folder, const std::string& name);

// Copies `source` into `folder` as `name` the way the demo files are copied:
// under a temporary name first, on the disk and writable by its owner, then
// given the name by a step that never replaces an entry. True when the copy
// was made; the name then holds it unless another entry took the name first
// (the caller looks). What went wrong is added to `problems`.
bool copyAsNewFile(const std::filesystem::path& source, const std::filesystem::path& folder, const std::string& name,
                   std::vector<std::string>& problems);

#ifdef _WIN32
// %APPDATA%\snaphit (the roaming application data of the user); empty when
// Windows names no such folder.
std::filesystem::path windowsPlayerFolder();
// The folder snaphit.exe is in (its demo folder is beside it).
std::filesystem::path programFolder();
#endif
