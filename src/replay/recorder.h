// Records a game as it runs on any host: installed as the running host in
// front of the real one, it counts the program's platform calls (each starts
// with one poll), notes every input the host feeds and every change of the
// tick count the program reads, with the call it happened in, and a digest
// at every clue start.
//
// The events are kept in memory in a compact form (EventLog); with a file
// they also go to it as lines as they happen. The sums of the folder's game
// files are taken at the start only when a file is written; otherwise a
// file's sum is taken when a copy is saved, or just before the game first
// writes into that file, so a start in a large folder reads nothing more.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "machine/feed_watch.h"
#include "machine/forwarding_host.h"
#include "replay/recording.h"

namespace replay {

class Recorder final : public ForwardingHost, public FeedWatcher {
 public:
  // Records into `file` (taken over, closed by finish; opened by
  // createRecordingFile), writing the header now with the game files of
  // the machine's drive. With nullptr the recording is only kept in memory (for
  // saveCopy).
  Recorder(Host& host, std::FILE* file, const std::string& build, DigestSource digests);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The program has ended with `status`: writes the end line and closes
  // the file. False when the file could not be written.
  bool finish(int status);
  // The recording so far, from the program's start (no end line: it
  // replays as far as it goes), into the next free snaphit-NNNN.rec of the
  // machine's drive; never over an existing entry, never through a symlink.
  // Returns its name, or "" when none could be written.
  std::string saveCopy();
  // The memory the events take.
  size_t bytesHeld() const { return log_.bytes(); }

  void poll() override;
  int32_t ticks() override;
  void tone(int frequency, int ticks) override;

  void pointerFed(int x, int y) override;
  void buttonFed(int button, bool down) override;
  void keyFed(const std::string& key) override;
  void seeded(int32_t seed) override;
  void fileWriting(const std::string& name) override;

 private:
  Event event(Event::Kind kind) const {
    Event e;
    e.kind = kind, e.call = call_;
    return e;
  }
  void write(const Event& e);
  // The header with every game file's sum as it was at the start.
  Recording header();
  DigestSource digests_;
  std::FILE* file_ = nullptr;
  std::string build_;
  bool mouse_ = true;
  int32_t startTick_ = 0;
  std::string folder_;                       // absolute: the program may change directory
  std::vector<std::string> names_;           // the game files at the start
  std::map<std::string, FileSum> sums_;      // taken so far
  EventLog log_;
  bool failed_ = false;
  FeedWatcher* previous_ = nullptr;
  int64_t call_ = 0;
  int32_t tick_ = 0;
  int64_t trigger_ = 0;
  bool byHost_ = false;
};

}  // namespace replay
