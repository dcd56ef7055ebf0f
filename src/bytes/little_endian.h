// Little-endian words as the PC keeps them in memory and in files, and the
// two cursors every file reader and writer of the program goes through.
//
// - ByteReader never leaves its bytes. A read they do not hold in full marks
//   the reader incomplete and, as its owner chose, either reads as zero (the
//   game, which plays a damaged file as far as it goes) or stores nothing
//   from there on (the authoring tool, which names what is missing).
// - ByteWriter writes at its position, overwriting or appending, so a record
//   whose positions are known only later can be written again in place.
// - Both offer the same operations under the same names, so one function
//   per record, templated on the cursor, describes that record once for
//   reading and for writing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace le {

inline int16_t int16(const uint8_t* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

inline int32_t int32(const uint8_t* bytes) {
  return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                              uint32_t{bytes[3]} << 24);
}

inline void putInt16(uint8_t* bytes, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  bytes[0] = static_cast<uint8_t>(u & 0xFF);
  bytes[1] = static_cast<uint8_t>(u >> 8);
}

inline void putInt32(uint8_t* bytes, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(u >> (8 * i));
}

}  // namespace le

class ByteReader {
 public:
  // How a read that the bytes do not hold in full ends.
  enum class Shortfall {
    kReadAsZero,      // the bytes that are there, then zeros; a cut string keeps its bytes
    kLeaveUntouched,  // nothing at all is stored from that read or any after it
  };

  explicit ByteReader(std::span<const uint8_t> bytes, Shortfall shortfall = Shortfall::kReadAsZero)
      : bytes_(bytes), shortfall_(shortfall) {}

  bool complete() const { return complete_; }
  size_t position() const { return at_; }
  // Bytes left from the position (0 once past the end).
  size_t remaining() const { return at_ < bytes_.size() ? bytes_.size() - at_ : 0; }
  bool holds(size_t n) const { return n <= remaining(); }
  void seek(size_t at) { at_ = at; }
  void skip(size_t n) { take(n); }

  // The next n bytes as they stand (fewer where the bytes end, none once
  // a read fell short when nothing incomplete may be stored).
  std::span<const uint8_t> take(size_t n) {
    const size_t got = std::min(n, remaining());
    std::span<const uint8_t> part = bytes_.subspan(std::min(at_, bytes_.size()), got);
    if (got < n) {
      complete_ = false;
      at_ = std::max(at_, bytes_.size());
    } else {
      at_ += n;
    }
    if (!complete_ && shortfall_ == Shortfall::kLeaveUntouched) part = {};
    return part;
  }

  void bytes(std::span<uint8_t> out) {
    const std::span<const uint8_t> part = take(out.size());
    if (!storing()) return;
    std::copy(part.begin(), part.end(), out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(part.size()), out.end(), 0);
  }
  void chars(char* out, size_t n) { bytes({reinterpret_cast<uint8_t*>(out), n}); }
  // A character field of `width` bytes, kept as stored (padding and all).
  void field(std::string& text, size_t width) {
    std::string raw(width, '\0');
    chars(raw.data(), width);
    if (storing()) text = std::move(raw);
  }

  void u8(uint8_t& value) { bytes({&value, 1}); }
  void i16(int16_t& value) {
    uint8_t raw[2];
    bytes(raw);
    if (storing()) value = le::int16(raw);
  }
  void i32(int32_t& value) {
    uint8_t raw[4];
    bytes(raw);
    if (storing()) value = le::int32(raw);
  }
  int16_t i16() {
    int16_t value = 0;
    i16(value);
    return value;
  }
  int32_t i32() {
    int32_t value = 0;
    i32(value);
    return value;
  }

  // A string of up to 255 bytes after its length byte.
  void lengthPrefixed(std::string& text) {
    uint8_t length = 0;
    u8(length);
    const std::span<const uint8_t> part = take(length);
    if (storing()) text.assign(part.begin(), part.end());
  }

 private:
  bool storing() const { return complete_ || shortfall_ == Shortfall::kReadAsZero; }

  std::span<const uint8_t> bytes_;
  Shortfall shortfall_;
  size_t at_ = 0;
  bool complete_ = true;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out), at_(out.size()) {}

  size_t position() const { return at_; }
  void seek(size_t at) { at_ = at; }
  // Zero bytes that the format leaves uninterpreted.
  void skip(size_t n) { put(std::vector<uint8_t>(n, 0)); }

  void bytes(std::span<const uint8_t> in) { put(in); }
  void chars(const char* in, size_t n) { put({reinterpret_cast<const uint8_t*>(in), n}); }
  // Padded with spaces, or cut, to `width`.
  void field(const std::string& text, size_t width) {
    std::string padded = text.substr(0, width);
    padded.resize(width, ' ');
    chars(padded.data(), width);
  }

  void u8(const uint8_t& value) { put({&value, 1}); }
  void i16(const int16_t& value) {
    uint8_t raw[2];
    le::putInt16(raw, value);
    put(raw);
  }
  void i32(const int32_t& value) {
    uint8_t raw[4];
    le::putInt32(raw, value);
    put(raw);
  }

  // A string is stored after its length byte; a longer one than 255 bytes
  // cannot be, and is refused rather than cut.
  void lengthPrefixed(const std::string& text) {
    if (text.size() > 255)
      throw std::length_error("text line longer than 255 characters: \"" + text.substr(0, 40) + "...\"");
    u8(static_cast<uint8_t>(text.size()));
    chars(text.data(), text.size());
  }

 private:
  void put(std::span<const uint8_t> in) {
    if (out_.size() < at_ + in.size()) out_.resize(at_ + in.size(), 0);
    std::copy(in.begin(), in.end(), out_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ += in.size();
  }

  std::vector<uint8_t>& out_;
  size_t at_;
};
