#include "text_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "bytes/code_page.h"

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<std::string> utf8ToCp437(const std::string& utf8, std::string* bad) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<uint8_t>(utf8[i]);
    char32_t c;
    size_t extra;
    if (lead < 0x80) {
      c = lead, extra = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F, extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F, extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      c = lead & 0x07, extra = 3;
    } else {
      if (bad) *bad = "invalid UTF-8";
      return std::nullopt;
    }
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size() || (static_cast<uint8_t>(utf8[i + k]) & 0xC0) != 0x80) {
        if (bad) *bad = "invalid UTF-8";
        return std::nullopt;
      }
      c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    }
    i += extra + 1;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // The pictures of the control bytes stand for those bytes, so a manifest
    // can say "\u2665" (or the heart itself) where the text shows a heart.
    const int upper = codePage437UpperByte(c);
    const int found = upper >= 0 ? upper : codePage437PictureByte(c);
    if (found < 0) {
      if (bad) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
        *bad = std::string("character ") + name + " has no code-page-437 byte";
      }
      return std::nullopt;
    }
    out += static_cast<char>(found);
  }
  return out;
}

std::string cp437ToUtf8(const std::string& bytes) {
  std::string out;
  for (char ch : bytes) {
    auto b = static_cast<uint8_t>(ch);
    // Bytes the font draws as pictures come back as those pictures; 0 has none.
    if (b >= 0x80) appendUtf8(out, kCodePage437Upper[b - 0x80]);
    else if ((b >= 1 && b < 0x20) || b == 0x7F) appendUtf8(out, codePage437Picture(b));
    else appendUtf8(out, b);
  }
  return out;
}

std::optional<std::string> manifestText(const std::vector<uint8_t>& bytes, std::string& why) {
  const size_t n = bytes.size();
  auto starts = [&](std::initializer_list<uint8_t> mark) {
    return n >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  const char* saveAs = ": save it as UTF-8";
  if (starts({0xFF, 0xFE, 0, 0}) || starts({0, 0, 0xFE, 0xFF})) {
    why = std::string("is saved as UTF-32") + saveAs;
    return std::nullopt;
  }
  const bool little = starts({0xFF, 0xFE}), big = starts({0xFE, 0xFF});
  if (!little && !big) {
    // JSON starts with an ASCII character; a zero byte beside it is UTF-16's.
    if (n >= 2 && (bytes[0] == 0 || bytes[1] == 0)) {
      why = std::string("looks like UTF-16 without a byte-order mark") + saveAs;
      return std::nullopt;
    }
    const size_t skip = starts({0xEF, 0xBB, 0xBF}) ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
  }
  auto unit = [&](size_t at) -> uint32_t {
    return little ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1];
  };
  std::string out;
  for (size_t at = 2; at < n; at += 2) {
    if (at + 1 >= n) {
      why = "is UTF-16 that ends in half a character" + std::string(saveAs);
      return std::nullopt;
    }
    uint32_t c = unit(at);
    if (c >= 0xD800 && c < 0xDC00 && at + 3 < n && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      why = "is UTF-16 with a broken character at byte " + std::to_string(at) + saveAs;
      return std::nullopt;
    }
    appendUtf8(out, c);
  }
  return out;
}
