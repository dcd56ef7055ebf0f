// Records a game as it runs on any host: installed as the running backend in
// front of the real one, it counts the program's platform calls (each starts
// with one poll), notes every input the host feeds and every change of the
// tick count the program reads, with the call it happened in, and a digest
// at every clue start. Lines go to the file as they happen.
#pragma once

#include <cstdio>
#include <string>

#include "machine/backend.h"
#include "machine/feed_watch.h"
#include "replay/recording.h"

namespace replay {

class Recorder final : public Backend, public FeedWatcher {
 public:
  // Opens `path` and writes the header (the current folder's game files);
  // throws std::runtime_error when it cannot. With an empty `path` the
  // recording is only kept in memory (for saveCopy).
  Recorder(Backend& host, const std::string& path, const std::string& build, DigestSource digests);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The program has ended with `status`: writes the end line and closes
  // the file. False when the file could not be written.
  bool finish(int status);
  // The recording so far, from the program's start (no end line: it
  // replays as far as it goes), into the next free snaphit-NNNN.rec of the
  // current folder; never over an existing entry, never through a symlink.
  // Returns its name, or "" when none could be written.
  std::string saveCopy() const;

  bool hasMouse() override;
  void poll() override;
  int32_t ticks() override;
  double preciseTicks() override { return host_.preciseTicks(); }
  void tone(int frequency, int ticks) override;
  void pointerWarped(int x, int y) override { host_.pointerWarped(x, y); }
  void modeChanged(bool graphics) override { host_.modeChanged(graphics); }
  void inputWanted() override { host_.inputWanted(); }

  void pointerFed(int x, int y) override;
  void buttonFed(int button, bool down) override;
  void keyFed(const std::string& key) override;
  void seeded(int32_t seed) override;

 private:
  Event event(Event::Kind kind) const {
    Event e;
    e.kind = kind, e.call = call_;
    return e;
  }
  void write(const Event& e);
  Backend& host_;
  DigestSource digests_;
  std::FILE* file_ = nullptr;
  std::string lines_;  // everything written so far, for saveCopy
  bool failed_ = false;
  FeedWatcher* previous_ = nullptr;
  int64_t call_ = 0;
  int32_t tick_ = 0;
  int64_t trigger_ = 0;
  bool byHost_ = false;
};

}  // namespace replay
