#include "score_texts.h"

#include <algorithm>
#include <cstdint>

#include "text_codec.h"

namespace {

bool recordEmpty(const ScoreRecord& r) {
  const auto* p = reinterpret_cast<const uint8_t*>(&r);
  return std::all_of(p, p + sizeof r, [](uint8_t b) { return b == 0; });
}

}  // namespace

std::vector<std::string> scoreTableTexts(const ScoreTable& table) {
  size_t used = 0;
  for (size_t r = 0; r < table.size(); ++r)
    if (!recordEmpty(table[r])) used = r + 1;
  std::vector<std::string> list;
  for (size_t r = 0; r < used; ++r)
    list.push_back(recordEmpty(table[r]) ? std::string()
                                         : cp437ToUtf8(std::string(reinterpret_cast<const char*>(&table[r]), 25)));
  return list;
}
