// The clue masks' bit set.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "game/play/clue_mask.h"

// Bits count from the top of each byte, so in {0x00, 0x01} only n = 15 is set. A set bit gives -1;
// an n outside the span gives 0.
TEST(BitIsSet, MemberZeroIsTheFirstBytesTopBit) {
  const uint8_t one[] = {128};
  const uint8_t two[] = {0x00, 0x01};
  struct Case {
    std::span<const uint8_t> bits;
    int32_t n;
    int16_t expected;
  };
  const Case cases[] = {
      {one, 0, -1}, {one, 1, 0},  {one, 7, 0},   {one, 8, 0},  {one, -1, 0},
      {two, 15, -1}, {two, 14, 0}, {two, 16, 0}, {{}, 0, 0},   {one, 65536, -1},  // 65536 is 0 in 16 bits
  };
  for (const Case& c : cases) EXPECT_EQ(bitIsSet(c.bits, c.n), c.expected) << c.n;
}
