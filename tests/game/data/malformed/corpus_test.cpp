// Damaged data files that still pass the length check: start-up and every
// loader must get through them without reading or writing outside a
// buffer. This program is built with AddressSanitizer and
// UndefinedBehaviorSanitizer, so any such access fails the run.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "game/data/data.h"
#include "game/data/format.h"
#include "loading.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::TempDir;

using fixtures::int32In;
using fixtures::putInt16In;
using fixtures::putInt32In;

// Where the parts of a freshly built file lie (offsets, not positions).
struct Layout {
  // Taken from the undamaged file, so a change can still find its target after it has overwritten
  // a position or a length.
  size_t info, table, screen1, screen2;
};
Layout layoutOf(const Bytes& b) {
  Layout l{};
  // Positions stored in the file count from 1, so each loses 1 to become an index into the vector.
  l.info = int32In(b, format::kInfoBlockPosOffset) - 1;
  l.table = int32In(b, format::kScreenTablePosOffset) - 1;
  // The table is a two-byte screen count followed by four-byte positions, which puts the first
  // position at +2 and the second at +6. The file must have at least two screens for this to be
  // read.
  l.screen1 = int32In(b, l.table + 2) - 1;
  l.screen2 = int32In(b, l.table + 6) - 1;
  return l;
}

// Plays through everything the loaders can be asked for.
void loadEverything() {
  // The order is the game's own: scan, choose an entry, load its information, then its structure,
  // then its screens. With nothing in the catalogue the loop body does not run.
  scanGameFiles();
  for (int16_t entry = 1; entry <= gs.gameCount; ++entry) {
    gs.selectedGame = entry;
    loadGameInfo();
    loadGameStructure();
    // A damaged count can be as high as 32767, and loading that many screens on four levels would
    // take far too long. A negative count needs no cap: -1 still tries screens -1 and 0.
    const int16_t last = std::min<int16_t>(gs.screenCount, 4);
    // Starts below the first number and goes one past the last, so that refused screen numbers are
    // tried as well as good ones.
    for (int16_t screen = -1; screen <= last + 1; ++screen) {
      gs.screenNumber = screen;
      for (int16_t level = 0; level < 4; ++level) {
        gs.level = level;
        loadScreen();
        buildLevelLists();
      }
    }
  }
}

// Each damaged file gets a folder and a rig of its own, so nothing carries over from the one
// before. There is nothing to expect here: getting to the end without a sanitizer report is the
// result.
void runOn(const std::string& gameName, const Bytes& game, const Bytes& overlay) {
  TempDir dir;
  dir.write(gameName, game);
  dir.write("snaphit.ovl", overlay);
  Rig here(loadingIn(dir.path()));
  machine::feedKey("x");
  loadEverything();
}

// The text names the case in a failure, and the function damages the bytes in place. The offsets
// it is given are those of the file before the damage.
struct Mutation {
  std::string what;
  std::function<void(Bytes&, const Layout&)> change;
};

std::vector<Mutation> gameMutations() {
  std::vector<Mutation> m;
  // 39 bytes is the shortest length that the scan examines. The layout word is bytes 42 and 43, so
  // a length of 43 cuts it in half and 44 just keeps it.
  for (size_t length : {39u, 43u, 44u, 60u, 136u, 317u, 1200u, 1500u, 31000u})
    m.push_back({"cut to " + std::to_string(length), [length](Bytes& b, const Layout&) { b.resize(length); }});
  m.push_back({"cut inside the last map", [](Bytes& b, const Layout&) { b.resize(b.size() - 7); }});
  // Position 0 turns into index -1, and taking 1 from the smallest int32_t overflows. That number
  // is written as -2147483647 - 1 because 2147483648 does not fit an int. The last value,
  // 16777216, is simply past the end.
  for (int32_t p : {0, -1, -2147483647 - 1, 2147483647, 1 << 24})
    m.push_back({"screen table at " + std::to_string(p),
                 [p](Bytes& b, const Layout&) { putInt32In(b, format::kScreenTablePosOffset, p); }});
  // Positions count from 1, so the file's size is the position of its last byte, and only half of
  // the two-byte screen count is there.
  m.push_back({"screen table at the last byte",
               [](Bytes& b, const Layout&) { putInt32In(b, format::kScreenTablePosOffset, static_cast<int32_t>(b.size())); }});
  for (int32_t p : {0, -5, 2147483647})
    m.push_back({"info block at " + std::to_string(p),
                 [p](Bytes& b, const Layout&) { putInt32In(b, format::kInfoBlockPosOffset, p); }});
  for (int32_t length : {-1, 40000, 2147483647, -2147483647 - 1})
    m.push_back({"info block length " + std::to_string(length),
                 [length](Bytes& b, const Layout& l) { putInt32In(b, l.info, length); }});
  m.push_back({"info strings longer than their block", [](Bytes& b, const Layout& l) {
                 // The block starts with its four-byte length, and the first string's own length
                 // byte follows at +4. That string claims 255 characters in a block of 3 bytes.
                 putInt32In(b, l.info, 3);
                 b[l.info + 4] = 255;
               }});
  for (int16_t n : {int16_t{32767}, int16_t{-1}, int16_t{-32768}, int16_t{0}})
    m.push_back({"screen count " + std::to_string(n), [n](Bytes& b, const Layout& l) { putInt16In(b, l.table, n); }});
  for (int32_t p : {0, -1, 2147483647, 1 << 20})
    m.push_back({"screen record at " + std::to_string(p), [p](Bytes& b, const Layout& l) { putInt32In(b, l.table + 2, p); }});
  // Position size - 5 is index size - 6, which leaves 6 bytes. The record opens with three
  // four-byte lengths, so the second of them is cut in half.
  m.push_back({"screen record at the file's end",
               [](Bytes& b, const Layout& l) { putInt32In(b, l.table + 6, static_cast<int32_t>(b.size()) - 5); }});
  // The three lengths stand at +0, +4 and +8 of the record: the map, the level texts and one more
  // block.
  for (int field = 0; field < 3; ++field)
    for (int32_t length : {-1, 1, 40000, 2147483647, -2147483647 - 1})
      m.push_back({"screen length field " + std::to_string(field) + " = " + std::to_string(length),
                   [field, length](Bytes& b, const Layout& l) { putInt32In(b, l.screen1 + 4 * field, length); }});
  m.push_back({"level texts longer than their block", [](Bytes& b, const Layout& l) {
                 // The texts come after 12 bytes of lengths, 30000 of picture and 960 of palette,
                 // which is 240 colours of four bytes. Their length field at +4 is set to 2, while
                 // the first string claims 200 characters.
                 putInt32In(b, l.screen1 + 4, 2);
                 b[l.screen1 + 12 + 30000 + 960] = 200;
               }});
  m.push_back({"map of huge runs", [](Bytes& b, const Layout& l) {
                 // The map is the last part of a screen record and screen 2 follows directly, so
                 // counting back by the map's length from there finds its first byte.
                 const size_t map = l.screen2 - int32In(b, l.screen1);
                 // The codes 255, 255, 255 stand for (255 - 66) * 255 + 255 = 48450 cells, more
                 // than the 30000 of the whole map, and they repeat to the end of the block.
                 std::fill(b.begin() + map, b.begin() + l.screen2, 255);
               }});
  m.push_back({"last map of huge runs", [](Bytes& b, const Layout& l) {
                 const size_t map = b.size() - int32In(b, l.screen2);
                 std::fill(b.begin() + map, b.end(), 255);
               }});
  m.push_back({"map run cut by the block's end", [](Bytes& b, const Layout& l) {
                 // Has to be worked out before the next line overwrites the length it is based on.
                 // The block then ends after 67 and 200, a run of 255 + 200 = 455 cells whose
                 // value byte lies outside it.
                 const size_t map = b.size() - int32In(b, l.screen2);
                 putInt32In(b, l.screen2, 2);
                 b[map] = 67;
                 b[map + 1] = 200;
               }});
  // Only -1 marks a four-level game. On a file built as one, these values make the loaders look
  // for four one-level games instead.
  for (int16_t layout : {int16_t{0}, int16_t{1}, int16_t{7}, int16_t{-2}})
    m.push_back({"level layout " + std::to_string(layout),
                 [layout](Bytes& b, const Layout&) { putInt16In(b, format::kLevelLayoutOffset, layout); }});
  m.push_back({"introduction flag on a file without one",
               [](Bytes& b, const Layout&) { putInt16In(b, format::kHasIntroOffset, 1); }});
  for (int seed = 1; seed <= 30; ++seed)
    m.push_back({"random damage " + std::to_string(seed), [seed](Bytes& b, const Layout&) {
                   // The seed fixes the whole sequence, and the standard fixes what mt19937 gives
                   // for it, so a failing number can be run again with the same damage.
                   std::mt19937 random(seed);
                   // Damage the directing fields more often than the pictures.
                   for (int i = 0; i < 40; ++i) {
                     // Odd rounds hit the first 2000 bytes and even ones the whole file, so 20 of
                     // the 40 changes are sure to fall near the front.
                     const size_t at = i % 2 ? random() % 2000 : random() % b.size();
                     b[at] = static_cast<uint8_t>(random());
                   }
                 }});
  return m;
}

TEST(MalformedGameFiles, LoadCleanUnderTheSanitizersWhenSealedForTheirLength) {
  const Bytes overlay = buildOverlayFile(fixtures::tinyOverlay());
  for (bool fourLevels : {true, false}) {
    const Bytes good = buildGameFile(fixtures::tinyGame(2, fourLevels));
    const Layout layout = layoutOf(good);
    for (const Mutation& mutation : gameMutations()) {
      SCOPED_TRACE(mutation.what + (fourLevels ? " (four levels)" : " (one-level games)"));
      // Each change works on a fresh copy. Otherwise damage would add up and the offsets in layout
      // would no longer fit.
      Bytes bytes = good;
      mutation.change(bytes, layout);
      // Must follow the change, since the seal belongs to the final length. Without it the scan
      // would drop the file and the loaders would not be reached.
      sealGameFile(bytes);
      runOn("bad.snp", bytes, overlay);
    }
  }
}

TEST(MalformedGameFiles, ThatFailTheirCheckAreSkippedQuietly) {
  const Bytes overlay = buildOverlayFile(fixtures::tinyOverlay());
  const Bytes good = buildGameFile(fixtures::tinyGame(1));
  Bytes grown = good;
  // The seal is left as it was for the shorter file, so the check fails even though the original
  // bytes are untouched. The catalogue stays empty and loadEverything stops after the scan.
  grown.insert(grown.end(), 100, 0);  // sealed for another length
  TempDir dir;
  dir.write("grown.snp", grown);
  dir.write("snaphit.ovl", overlay);
  Rig here(loadingIn(dir.path()));
  loadEverything();
  EXPECT_EQ(gs.gameCount, 0);
}

TEST(MalformedOverlays, LoadCleanUnderTheSanitizersWhenSealedForTheirLength) {
  const Bytes game = buildGameFile(fixtures::tinyGame(1));
  const Bytes good = buildOverlayFile(fixtures::tinyOverlay());
  // The information part starts with the length of page 2, then the strings of that page, and then
  // the same again for page 3.
  const size_t info = format::kOverlayInfoOffset;
  std::vector<Mutation> m;
  for (size_t length : {50u, 281u, 64000u, 80253u, 80256u, 80260u})
    m.push_back({"cut to " + std::to_string(length), [length](Bytes& b, const Layout&) { b.resize(length); }});
  for (int32_t length : {-1, 40000, 2147483647, -2147483647 - 1})
    m.push_back({"page 2 length " + std::to_string(length),
                 [=](Bytes& b, const Layout&) { putInt32In(b, info, length); }});
  m.push_back({"page 3 length huge", [=](Bytes& b, const Layout&) {
                 // Page 3's length is found by stepping over page 2: four bytes for its length
                 // field plus the length it gives.
                 putInt32In(b, info + 4 + int32In(b, info), 2147483647);
               }});
  m.push_back({"strings longer than the block", [=](Bytes& b, const Layout&) {
                 putInt32In(b, info, 1);
                 b[info + 4] = 255;
               }});
  for (const Mutation& mutation : m) {
    SCOPED_TRACE(mutation.what);
    Bytes bytes = good;
    // Overlay changes work from info alone, so the game layout passed here is empty and ignored.
    mutation.change(bytes, Layout{});
    sealOverlayFile(bytes);
    runOn("good.snp", game, bytes);
  }
}

}  // namespace
