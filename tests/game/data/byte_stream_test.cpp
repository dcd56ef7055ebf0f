// The one little-endian reader and writer behind every data file: byte
// order, and what a read past the end leaves in each of its two modes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "bytes/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Shortfall = ByteReader::Shortfall;

TEST(ByteStream, WordsAreLittleEndianAndSigned) {
  struct Case {
    Bytes bytes;
    int16_t word;
    int32_t longWord;
  };
  // In the last case only the top byte of each value has its sign bit set: 00 80 reads as 0x8000,
  // which is -32768, and all four bytes as 0x80008000, which is -2147450880.
  for (const Case& c : {Case{{0x01, 0x02, 0x03, 0x04}, 0x0201, 0x04030201},
                        Case{{0xFF, 0xFF, 0xFF, 0xFF}, -1, -1},
                        Case{{0x00, 0x80, 0x00, 0x80}, -32768, -2147450880}}) {
    ByteReader r(c.bytes);
    EXPECT_EQ(r.i16(), c.word);
    r.seek(0);
    EXPECT_EQ(r.i32(), c.longWord);
    EXPECT_TRUE(r.complete());

    Bytes out;
    ByteWriter w(out);
    w.i32(c.longWord);
    EXPECT_EQ(out, c.bytes);
    w.seek(0);
    w.i16(c.word);  // over the first two bytes, the rest kept
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(ByteStream, AShortReadReadsAsZeroOrStoresNothing) {
  const Bytes bytes = {0x11, 0x22, 0x33, 3, 'a', 'b'};
  {
    ByteReader r(bytes, Shortfall::kReadAsZero);
    r.seek(2);
    // The four bytes from offset 2 are 33 03 61 62, so this read ends exactly on the last byte and
    // is not yet short.
    EXPECT_EQ(r.i32(), 0x62610333);
    r.seek(1);
    uint8_t out[8];
    // Five bytes remain from offset 1 for eight places. The 0xEE filling shows that the last three
    // are overwritten with zero, not skipped.
    std::fill(std::begin(out), std::end(out), 0xEE);
    r.bytes(out);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{0x22, 0x33, 3, 'a', 'b', 0, 0, 0}));
    EXPECT_EQ(r.i16(), 0) << "everything after the end reads as zero";
    std::string text = "old";
    r.lengthPrefixed(text);
    EXPECT_EQ(text, "");
  }
  {
    ByteReader r(bytes, Shortfall::kReadAsZero);
    // The length byte at offset 3 promises three characters, but only two follow it.
    r.seek(3);
    std::string text;
    r.lengthPrefixed(text);
    EXPECT_EQ(text, "ab") << "a string cut by the end keeps its bytes";
    EXPECT_FALSE(r.complete());
  }
  {
    ByteReader r(bytes, Shortfall::kLeaveUntouched);
    r.seek(3);
    std::string text = "old";
    r.lengthPrefixed(text);
    EXPECT_EQ(text, "old");
    int32_t value = 7;
    // Four good bytes lie at offset 0, yet the read below stores nothing: seeking back does not
    // clear an earlier shortfall.
    r.seek(0);
    r.i32(value);
    EXPECT_EQ(value, 7) << "nothing is stored once a read fell short";
    EXPECT_FALSE(r.complete());
  }
}

TEST(ByteStream, WriterPadsFieldsAndRefusesLongStrings) {
  Bytes out;
  ByteWriter w(out);
  w.field("ABCDEFG", 5);
  w.field("XY", 4);
  w.lengthPrefixed("hi");
  EXPECT_EQ(out, (Bytes{'A', 'B', 'C', 'D', 'E', 'X', 'Y', ' ', ' ', 2, 'h', 'i'}));
  // The length goes into a single byte, so 255 characters is the limit and 256 must throw.
  EXPECT_NO_THROW(w.lengthPrefixed(std::string(255, 'x')));
  EXPECT_THROW(w.lengthPrefixed(std::string(256, 'x')), std::length_error);
  w.seek(out.size() + 2);
  w.u8(9);
  EXPECT_EQ(out.back(), 9);
  EXPECT_EQ(out[out.size() - 2], 0) << "a gap left by a seek is zero";
}

}  // namespace
