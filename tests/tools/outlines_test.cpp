// A thing's filled outline and the clicks on it that miss.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "make/outlines.h"

namespace {

using Map = std::array<uint8_t, 200 * 150>;

// Draws `rows` (one string a row, '.' nothing, a digit that region + 1) at (x0, y0).
Map mapOf(const std::vector<std::string>& rows, int x0 = 50, int y0 = 50) {
  Map m{};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c] != '.') m[(y0 + r) * 200 + x0 + c] = static_cast<uint8_t>(rows[r][c] - '0');
  return m;
}

// The game's rule: a click hits when one of its 3x3 cells is on the region.
auto clickOn(const Map& m, int region) {
  return [&m, region](PictureCell at) {
    for (int y = std::max(0, at.y - 1); y <= std::min(149, at.y + 1); ++y)
      for (int x = std::max(0, at.x - 1); x <= std::min(199, at.x + 1); ++x)
        if (m[y * 200 + x] == region + 1) return true;
    return false;
  };
}

// A band over two ear cups: its middle is the gap under the band.
const std::vector<std::string> kHeadphones = {
    "..11111111..",
    ".1........1.",
    "1..........1",
    "1..........1",
    "11........11",
    "11........11",
    "11........11",
};

TEST(Outlines, TheHullFillsTheGapsAndItsCentreLiesInThem) {
  const Map m = mapOf(kHeadphones);
  const FilledOutline o = filledOutline([&](int x, int y) { return m[y * 200 + x] == 1; });
  ASSERT_TRUE(o.centre.has_value());
  EXPECT_EQ(m[o.centre->y * 200 + o.centre->x], 0) << "the centre is in the gap, not on the band";
  EXPECT_EQ(*o.centre, (PictureCell{55, 53}));
  // The whole 12x7 box but the corners cut off beside the band's top.
  EXPECT_EQ(o.cells.size(), 12u * 7u - 6u);
  EXPECT_TRUE(filledOutline([](int, int) { return false; }).cells.empty());
}

TEST(Outlines, ClicksWithinAnUnfilledOutlineMissAndAFilledOneHasNone) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    bool centreMisses;
    size_t misses;
  };
  const std::vector<Case> cases = {
      {"the band alone: the gap beyond a click's reach misses", kHeadphones, true, 30},
      {"the gap filled", {"..11111111..", ".1111111111.", "111111111111", "111111111111", "111111111111",
                          "111111111111", "111111111111"}, false, 0},
      // Another thing in the gap: clicks on it or beside it mean that thing.
      {"another thing in the gap", {"..11111111..", ".1........1.", "1...2222...1", "1...2222...1",
                                    "11..2222..11", "11..2222..11", "11........11"}, true, 0},
      {"a line is its own outline", {"1111111111"}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Map m = mapOf(c.rows);
    const OutlineMisses got = outlineMisses(m, 0, clickOn(m, 0));
    EXPECT_EQ(got.centre.has_value(), c.centreMisses);
    EXPECT_EQ(got.cells.size(), c.misses);
  }
}

}  // namespace
