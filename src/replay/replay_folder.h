// A replay plays on copies: the recorded game files are copied into a new
// private folder and the game runs there, so that a replay never changes the
// player's files (the game writes its high scores into them, and a recording
// of a cleared table would clear the player's). What the replay left in the
// copies may be written into a folder named for it, never over a file.
#pragma once

#include <memory>
#include <string>

#include "replay/recording.h"

namespace replay {

class ReplayFolder {
 public:
  // Copies the game files of `dir`, which must be exactly the recorded ones
  // (see folderDiffers), into a new folder under $TMPDIR (else /tmp),
  // checking each copy against the recording. nullptr with `why` when the
  // files are not the recorded ones or cannot be copied.
  static std::unique_ptr<ReplayFolder> make(const std::string& dir, const Recording& recording, std::string& why);
  ~ReplayFolder();  // removes the folder and the copies
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;

  const std::string& path() const { return path_; }
  // Writes the copies as they are now into `results`, made when missing,
  // each as a new file; false with `why` (then nothing more is written).
  bool saveInto(const std::string& results, std::string& why) const;

 private:
  ReplayFolder(std::string path, const Recording& recording);
  std::string path_;
  std::vector<std::string> names_;
};

// "" when the copies may later be written into `results`: it is missing or
// holds none of the recorded files' names; else why not.
std::string resultsRefused(const std::string& results, const Recording& recording);

}  // namespace replay
