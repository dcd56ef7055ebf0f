// The run-length code of the region map: literals, runs, the rule for the
// block's last byte, and blocks that describe too little or too much.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "game/data/data_io.h"
#include "game/data/writer.h"
#include "support/fixtures.h"

namespace {

using Cells = std::array<uint8_t, 200 * 150>;

// Returns the whole map, so a test can also look at cells the block says nothing about. Those must
// come out as 0 and not as the 0xEE put there first.
Cells decoded(const std::vector<uint8_t>& block) {
  Cells cells;
  cells.fill(0xEE);  // decoding must clear what was there
  decodeRegionMap(block, cells);
  return cells;
}

TEST(RegionMapDecoding, FollowsLiteralsAndRunsCellByCell) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    std::vector<std::pair<int, uint8_t>> cells;  // index, expected value
  };
  // A byte up to 65 is a cell's value. From 66 on, b starts a run with two operands, n and v: (b -
  // 66) * 255 + n cells of v. So 67, 1, 70 gives 256 cells of 70, numbers 0 to 255. The block's
  // last byte is not taken as a new code unless it is also the first, which is why most blocks end
  // in a spare 0. It still counts as a run's operand.
  const std::vector<Case> cases = {
      {"literals, final 0 not needed", {1, 2, 0}, {{0, 1}, {1, 2}, {2, 0}}},
      {"a literal in the last byte is not decoded", {1, 2, 3}, {{0, 1}, {1, 2}, {2, 0}}},
      {"the first code is decoded even in the last byte", {9}, {{0, 9}, {1, 0}}},
      {"a lone run byte has no operands", {70}, {{0, 0}}},
      {"an empty block decodes nothing", {}, {{0, 0}}},
      {"run with count 0 puts no cell", {66, 0, 9, 5, 0}, {{0, 5}, {1, 0}}},
      {"run of c cells", {66, 3, 200, 0}, {{0, 200}, {2, 200}, {3, 0}}},
      {"each unit above 66 adds 255 cells", {67, 1, 70, 0}, {{255, 70}, {256, 0}}},
      {"cells wrap onto the next row", {66, 201, 4, 0}, {{199, 4}, {200, 4}, {201, 0}}},
      {"a run ending the block is decoded", {7, 66, 2, 8}, {{0, 7}, {1, 8}, {2, 8}, {3, 0}}},
      {"run operands past the block stop decoding", {5, 66, 3}, {{0, 5}, {1, 0}}},
      {"run of one operand byte short", {5, 66}, {{0, 5}, {1, 0}}},
  };
  for (const Case& c : cases) {
    const Cells cells = decoded(c.block);
    for (auto [index, value] : c.cells) EXPECT_EQ(cells[index], value) << c.what << " cell " << index;
  }
}

TEST(RegionMapDecoding, AShortMapLeavesTheRemainingCellsZero) {
  // One run of 100 cells fills 0 to 99, and the block then ends with 29900 cells undescribed.
  const Cells cells = decoded({66, 100, 3, 0});
  EXPECT_EQ(cells[99], 3);
  EXPECT_TRUE(std::all_of(cells.begin() + 100, cells.end(), [](uint8_t v) { return v == 0; }));
}

TEST(RegionMapDecoding, CodesForMoreThanTheWholeMapStopAtItsLastCell) {
  // 48449 + 10 cells and more literals: only 30000 exist.
  const Cells cells = decoded({255, 254, 7, 66, 10, 8, 1, 1, 1, 0});
  EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [](uint8_t v) { return v == 7; }));
}

TEST(RegionMapEncoding, DecodesBackToTheSameMapWhateverItEndsWith) {
  // Maps are built one at a time from a cell rule: a table holding whole
  // 30000-cell maps makes the compiler crawl.
  std::mt19937 random(7);
  // Applies the rule to each cell index in order. The noise rule holds the generator by reference,
  // so every cell draws the next number.
  auto map = [](auto fill) {
    Cells c{};
    for (size_t i = 0; i < c.size(); ++i) c[i] = fill(i);
    return c;
  };
  struct Case {
    const char* what;
    std::function<Cells()> cells;
  };
  // The endings matter because a last byte standing alone is not decoded: a lone 5 in the final
  // cell would be lost if it were simply the block's last byte. A 200 cannot be a literal at all
  // and needs a run even for one cell. The last case has no two equal neighbours, and 65 is the
  // highest literal.
  const std::vector<Case> cases = {
      {"all background", [&] { return map([](size_t) { return 0; }); }},
      {"the tiny game's boxes", [] { return fixtures::tinyScreen(1).regionMap; }},
      {"ends in a lone small value", [&] { return map([](size_t i) { return i == 29999 ? 5 : 0; }); }},
      {"ends in a lone large value", [&] { return map([](size_t i) { return i == 29999 ? 200 : 1; }); }},
      {"ends in a pair of small values", [&] { return map([](size_t i) { return i >= 29998 ? 3 : 0; }); }},
      {"noise over every value",
       [&] { return map([&](size_t) { return static_cast<uint8_t>(random()); }); }},
      {"alternating literals",
       [&] { return map([](size_t i) { return static_cast<uint8_t>(i % 2 ? 65 : 1); }); }},
  };
  for (const Case& c : cases) {
    const Cells cells = c.cells();
    const auto block = encodeRegionMap(cells);
    EXPECT_TRUE(decoded(block) == cells) << c.what;
  }
}

TEST(RegionMapEncoding, TheBoxesPictureFitsABlockEasily) {
  // Compare with the 30000 bytes of the plain map: the large areas of one value shrink to a few
  // runs.
  EXPECT_LT(encodeRegionMap(fixtures::tinyScreen(1).regionMap).size(), 2000u);
}

}  // namespace
