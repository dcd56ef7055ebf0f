#include "hosts/sim/json_text.h"

namespace simhost {

std::string jsonString(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 32 && c <= 126 && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}

std::string jsonTicks(int64_t totalQuanta) {
  // 1/128 = 0.0078125: seven decimal places hold any fraction exactly.
  constexpr int64_t kDecimalsPerQuantum = 78125;
  constexpr int kDecimals = 7;
  const bool negative = totalQuanta < 0;
  const uint64_t q = negative ? 0 - static_cast<uint64_t>(totalQuanta) : static_cast<uint64_t>(totalQuanta);
  std::string out = (negative ? "-" : "") + std::to_string(q / kQuantaPerTick);
  if (const uint64_t frac = q % kQuantaPerTick) {
    std::string digits = std::to_string(frac * kDecimalsPerQuantum);
    digits.insert(0, kDecimals - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    out += "." + digits;
  }
  return out;
}

}  // namespace simhost
