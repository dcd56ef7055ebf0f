// The keyed transform and the length check that keep damaged or foreign
// files out.
#include <gtest/gtest.h>

#include "game/data/check.h"
#include "game/data/data.h"
#include "game/data/format.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(KeyStream, CombinesEachByteWithTheKeyByteAndGrowingMultiplesOfTheAddend) {
  const std::vector<uint8_t> key = bytesOf("ABC");
  std::vector<uint8_t> text(8, 0);
  applyKeyStream(text, key);
  // The text is all zeros, so what comes out is the key stream itself. The multiple of the addend
  // grows by one each time the key starts again: byte 4 is 'B' plus twice the addend, cut to eight
  // bits.
  for (size_t i = 0; i < text.size(); ++i)
    EXPECT_EQ(text[i], static_cast<uint8_t>(key[i % 3] + (i / 3 + 1) * format::kKeyAddend)) << i;
  EXPECT_EQ(key, bytesOf("ABC")) << "the key itself is left alone";
}

TEST(KeyStream, LeavesTheTextAloneForAnEmptyOrOverlongKeyOrAnEmptyText) {
  struct Case {
    const char* what;
    size_t keyLength;
    size_t textLength;
    bool changes;
  };
  // A key may have up to 44 bytes. One of 45 is not shortened to fit but ignored altogether, and
  // the text stays as it was.
  const Case cases[] = {
      {"empty key", 0, 8, false},
      {"key of 44", 44, 8, true},
      {"key of 45", 45, 8, false},
      {"empty text", 7, 0, false},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> key(c.keyLength, 'K');
    std::vector<uint8_t> text(c.textLength, '5');
    const auto before = text;
    applyKeyStream(text, key);
    EXPECT_EQ(text != before, c.changes) << c.what;
  }
}

TEST(KeyStream, AppliedTwiceRestoresTheTextWhicheverKeyComesFirst) {
  const auto first = bytesOf(std::string(format::kFirstKey));
  const auto second = bytesOf(std::string(format::kSecondKey));
  const auto plain = bytesOf("00012345");
  auto a = plain, b = plain;
  applyKeyStream(a, first);
  applyKeyStream(a, second);
  applyKeyStream(b, second);
  applyKeyStream(b, first);
  EXPECT_EQ(a, b);
  // Each key now goes on for the second time and cancels its first use, so the plain digits
  // return.
  applyKeyStream(a, first);
  applyKeyStream(a, second);
  EXPECT_EQ(a, plain);
}

TEST(CheckField, PassesOnlyForTheLengthItWasMadeFor) {
  // The largest size tests the wrap as well: 99999999 plus one keeps only the digits 00000000,
  // which still differ from 99999999.
  for (int64_t size : {39, 50, 80302, 1234567, 99999999}) {
    const CheckField field = checkFieldFor(size);
    EXPECT_TRUE(checkFieldMatches(field, size)) << size;
    EXPECT_FALSE(checkFieldMatches(field, size + 1)) << "one byte appended to " << size;
    EXPECT_FALSE(checkFieldMatches(field, size - 1)) << size;
  }
}

TEST(CheckField, OfALengthPastEightDigitsUsesItsLastEightDigits) {
  // Both lengths give the digits 00000123, so sizes exactly 100000000 apart share one field.
  EXPECT_TRUE(checkFieldMatches(checkFieldFor(123), 100000123));
}

TEST(CheckField, TheStoredFieldIsTheEncipheredDigitsNotThePlainOnes) {
  const std::vector<uint8_t> plain = bytesOf("00000050");
  EXPECT_FALSE(checkFieldMatches(plain, 50));
}

}  // namespace
