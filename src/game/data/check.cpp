// The keyed transform and the length check of both data-file formats.
#include "game/data/check.h"

#include <algorithm>
#include <cstring>

#include "game/data/data.h"

namespace {

std::span<const uint8_t> keyBytes(std::string_view key) {
  return {reinterpret_cast<const uint8_t*>(key.data()), key.size()};
}

// The last 8 digits of size + 100000000: the length with leading zeros.
CheckField lengthDigits(int64_t size) {
  CheckField digits{};
  int64_t rest = size % 100000000;
  if (rest < 0) rest += 100000000;
  for (int i = format::kCheckDigits - 1; i >= 0; --i) {
    digits[i] = static_cast<uint8_t>('0' + rest % 10);
    rest /= 10;
  }
  return digits;
}

}  // namespace

// Exclusive-or with a key stream: byte i meets key byte (i mod K) plus
// (i div K + 1) times the addend. Applying it twice restores the text.
void applyKeyStream(std::span<uint8_t> text, std::span<const uint8_t> key) {
  const size_t keyLength = key.size();
  if (keyLength == 0 || keyLength > format::kMaxKeyLength || text.empty()) return;
  std::array<uint8_t, format::kMaxKeyLength> work{};
  std::copy(key.begin(), key.end(), work.begin());
  size_t j = 0;
  for (uint8_t& byte : text) {
    work[j] = static_cast<uint8_t>(work[j] + format::kKeyAddend);
    byte ^= work[j];
    j = (j + 1) % keyLength;
  }
}

CheckField checkFieldFor(int64_t size) {
  CheckField field = lengthDigits(size);
  applyKeyStream(field, keyBytes(format::kFirstKey));
  applyKeyStream(field, keyBytes(format::kSecondKey));
  return field;
}

bool checkFieldMatches(std::span<const uint8_t> field, int64_t size) {
  if (field.size() < format::kCheckDigits) return false;
  CheckField deciphered{};
  std::copy_n(field.begin(), format::kCheckDigits, deciphered.begin());
  applyKeyStream(deciphered, keyBytes(format::kFirstKey));
  applyKeyStream(deciphered, keyBytes(format::kSecondKey));
  return deciphered == lengthDigits(size);
}
