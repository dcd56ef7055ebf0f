// A recorded game: what a host fed the machine, and when, counted in the
// program's own platform calls, so that another host can feed the same at
// the same points and the program takes the same path (see docs/runner.md).
//
// The file is JSON Lines: a header, then events in the order they happened,
// each with the number of the platform call during which it happened, and an
// end line. Digests of the state at every clue start and at the end let a
// replay tell where it left the recorded path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace replay {

inline constexpr int kFormat = 1;

// A whole number of the program's state that goes into the digests.
struct NamedValue {
  std::string name;
  std::function<int64_t()> read;
};
// What a digest holds, handed in by the program (the machine knows no game):
// `trigger` names the field whose change marks a digest (the clue number),
// `fields` the values it holds (the trigger among them).
struct DigestSource {
  std::string trigger;
  std::vector<NamedValue> fields;
};

struct FileSum {
  std::string name;
  int64_t size = 0;
  uint32_t crc = 0;
  bool operator==(const FileSum&) const = default;
};

struct Digest {
  std::vector<std::pair<std::string, int64_t>> values;  // in the source's order
  uint32_t screen = 0;  // CRC-32 of the pixels, then the palette's levels
  bool operator==(const Digest&) const = default;
};

struct Event {
  enum Kind { kMove, kButton, kKey, kTick, kSeed, kDigest } kind = kMove;
  int64_t call = 0;  // the platform call during which it happened (from 1)
  int a = 0, b = 0;  // move: x, y; button: number, down; tick, seed: the value in a
  int32_t value = 0;
  std::string key;   // key: the text as fed
  Digest digest;
  int line = 0;      // in the file, for messages
};

struct Recording {
  std::string build;
  bool mouse = true;
  int32_t startTick = 0;
  std::vector<FileSum> files;
  std::vector<Event> events;
  // The end (missing when the recording was cut short): after `endCall` platform calls; `byHost` when the host stopped
  // the program (window closed, script done) rather than the program ending.
  bool ended = false;
  int64_t endCall = 0;
  bool byHost = false;
  int status = 0;
  Digest endDigest;
};

uint32_t crc32(const void* data, size_t size, uint32_t crc = 0);
// The digest of the machine and the program's state now.
Digest takeDigest(const DigestSource& source);
std::string describe(const Digest& d);

// The game's files of `dir` (*.snp and the overlay, any case), sorted by name.
std::vector<FileSum> folderFiles(const std::string& dir);
// Their names only, and the sum of one of them, read now.
std::vector<std::string> folderFileNames(const std::string& dir);
FileSum fileSum(const std::string& dir, const std::string& name);
// "" when `dir` holds exactly the recorded game files, else what differs.
std::string folderDiffers(const std::string& dir, const Recording& r);

// One line of the file each.
std::string headerLine(const Recording& r);
std::string eventLine(const Event& e);
std::string endLine(const Recording& r);

// What a reader holds in memory at once: a line longer than this, or
// arrays and objects nested deeper, is refused with its line number, so no
// file can make the reader's memory grow far beyond the file itself.
inline constexpr size_t kMaxLineBytes = size_t{4} << 20;
inline constexpr int kMaxNesting = 8;

// Parses a recording line by line; on failure returns nothing and sets
// `error` (with the line number). Never throws, also not when memory runs
// out.
std::optional<Recording> parseRecording(std::istream& in, std::string& error);
std::optional<Recording> parseRecording(const std::string& text, std::string& error);
// The recording file `path` read and parsed; `error` says why not.
std::optional<Recording> readRecording(const std::string& path, std::string& error);

// Creates `path` for a new recording: never over an existing entry (a
// dangling symbolic link included), never through a link. nullptr with
// `why` when it cannot.
std::FILE* createRecordingFile(const std::string& path, std::string& why);

// Events kept in memory in a compact binary form (a few bytes a move
// instead of a line of text), turned into lines only when written out.
class EventLog {
 public:
  void add(const Event& e);
  size_t bytes() const { return bytes_.size(); }
  size_t size() const { return count_; }
  // Each event in order, decoded.
  void forEach(const std::function<void(const Event&)>& visit) const;

 private:
  std::vector<uint8_t> bytes_;
  std::vector<Digest> digests_;
  int64_t lastCall_ = 0;
  size_t count_ = 0;
};

}  // namespace replay
