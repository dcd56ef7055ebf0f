// Helpers of the data-file readers, shared by the scan and the loaders (and
// by their tests).
//
// - Every read goes through DataFile::readAt, which zeroes the destination
//   first: bytes past the end of a file, or at a nonsense position, read as
//   zero. A malformed file therefore decodes to empty texts, zero counts and
//   black pixels instead of reading outside anything.
// - A read that fails (the open, the seek or the read itself) is not a short
//   file: DataFile remembers it, and the callers take the file as unreadable
//   rather than its zeros as the file's bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "game/data/format.h"

// A file name as stored in a 12-character field, without its padding.
std::string trimmedName(const std::string& name);

// DOS wildcard match of one name against a pattern such as "*.snp": base
// and extension matched separately, '*' and '?' as wildcards, letter case
// ignored.
bool matchesDosPattern(const std::string& pattern, const std::string& name);

// One data file, opened for reading for the length of one operation.
class DataFile {
 public:
  explicit DataFile(const std::string& name);
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  // True once the open or any read so far failed (not merely ran past the
  // end of the file).
  bool failed() const { return failed_; }
  // Why the first failure happened.
  const std::string& whyFailed() const { return why_; }
  // Zero-fills `destination`, then reads what the file holds at `offset`.
  void readAt(int64_t offset, std::span<uint8_t> destination);
  int16_t int16At(int64_t offset);
  int32_t int32At(int64_t offset);
  // `size` bytes from `offset` on, read as readAt reads them.
  std::vector<uint8_t> bytesAt(int64_t offset, size_t size);
  // A block of at most 32767 bytes at `offset` (a length beyond that is
  // outside the format; only the first 32767 bytes are taken).
  void blockAt(int64_t offset, int32_t length, std::vector<uint8_t>& block);

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string why_;
};

// The lines of the text block at `offset` (its int32 length, then the
// lines) into `lines`, through `buffer`. A negative length counts as 0 and
// only the first 32767 bytes are taken; lines the block does not hold are
// empty, and a line cut by its end keeps the bytes that are there. Returns
// the offset just past the block as its length gives it.
int64_t readLinesAt(DataFile& file, int64_t offset, std::span<std::string> lines, std::vector<uint8_t>& buffer);

// Decodes the run-length region map into `cells` (zeroed first). After the
// first code, stops before a code that would begin at the block's last
// byte; also at an operand past the block, or once all cells are filled.
// Says whether the block kept to the format: the game plays what it got,
// the authoring tool reports the rest.
enum class RegionMapFit { kFits, kTooManyCells, kRunCutOff };
RegionMapFit decodeRegionMap(std::span<const uint8_t> block, std::span<uint8_t, 200 * 150> cells);
