// The regions a clue accepts: its mask (gs.clueMask) is a byte string used
// as a set of region numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Bit n (taken as unsigned 16-bit) of a byte string used as a set: -1 or 0.
// Member 0 is the first byte's top bit; past the end nothing is set, so the
// -1 of a pixel outside every region is in no clue's set.
inline int16_t bitIsSet(std::span<const uint8_t> bits, int32_t n) {
  const auto member = static_cast<uint16_t>(n);
  const size_t byte = member / 8;
  if (byte >= bits.size()) return 0;
  return (bits[byte] & (0x80 >> (member % 8))) ? -1 : 0;
}
