// The overlay under the name a DOS disk gives it: DOS names carry no case,
// so a player's SNAPHIT.OVL is the overlay for the check, the backdrop, the
// panel and the all-time table alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/data/data.h"
#include "game/data/writer.h"
#include "loading.h"
#include "machine/host.h"
#include "machine/platform.h"
#include "game/scores/scores.h"
#include "support/fixtures.h"

namespace {

using fixtures::TempDir;

constexpr int16_t kAllTimePage = 7;
constexpr int64_t kAllTimeOffset = 32;
constexpr size_t kTableBytes = sizeof(ScoreTable);

// Colours that only the overlay's own pictures hold.
constexpr uint8_t kBackdropMark = 43, kPanelMark = 42;
constexpr int kBackdropMarkX = 300, kBackdropMarkY = 190;
// Inside the panel's own picture, which is 100 pixels wide. On the screen this point is (214 + 50,
// 5 + 70) = (264, 75).
constexpr int kPanelMarkX = 50, kPanelMarkY = 70;  // the panel lies at screen (214,5)

// The graphics screen has 320 pixels in a row and one byte for each, its colour number.
uint8_t screenAt(int x, int y) { return machine::screenPixels()[y * 320 + x]; }

TEST(OverlayName, AnOverlayCopiedInUpperCaseIsCheckedShownAndWritten) {
  TempDir dir;
  // Passing nullopt leaves out the usual lower-case overlay. It would be preferred as the exact
  // name, and the upper-case file would go untested.
  fixtures::writeFixtureDir(dir.path(), {{"tiny.snp", fixtures::tinyGame(1)}}, std::nullopt);
  OverlaySource overlay = fixtures::tinyOverlay();
  overlay.allTimeScores[0] = fixtures::scoreRecord("TINY", "BOB", 1200, 300, 900);
  overlay.backdrop[kBackdropMarkY * 320 + kBackdropMarkX] = kBackdropMark;
  overlay.panel[kPanelMarkY * 100 + kPanelMarkX] = kPanelMark;
  const std::vector<uint8_t> bytes = buildOverlayFile(overlay);
  dir.write("SNAPHIT.OVL", bytes);
  {
    Rig here(loadingIn(dir.path()));
    scanGameFiles();
    ASSERT_EQ(gs.gameCount, 1) << "the start-up check accepts it";
    EXPECT_EQ(gs.textLines[17], "Page 2 line 1");
    EXPECT_EQ(gs.textLines[101], "TINY  BOB      1200   30.0   90.0");

    // The rig starts in text mode, so this has to come before anything is drawn and read back as
    // pixels.
    enterGraphicsMode();
    drawSelectionScreen();
    EXPECT_EQ(screenAt(kBackdropMarkX, kBackdropMarkY), kBackdropMark) << "the backdrop is its picture";
    drawGameScreen();
    EXPECT_EQ(screenAt(214 + kPanelMarkX, 5 + kPanelMarkY), kPanelMark) << "the panel is its picture";

    // The clearing must be one write, under the name found on the disk, at the table's place in
    // the overlay.
    clearScoreTable(kAllTimePage);
    ASSERT_EQ(here.trace.writes.size(), 1u);
    EXPECT_EQ(here.trace.writes[0].file, "SNAPHIT.OVL");
    EXPECT_EQ(here.trace.writes[0].offset, kAllTimeOffset);
  }
  // Read back after the inner block has ended the rig. The size must be unchanged, because the
  // start-up check depends on the file's length.
  const std::vector<uint8_t> after = dir.read("SNAPHIT.OVL");
  ASSERT_EQ(after.size(), bytes.size());
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + kAllTimeOffset, after.begin() + kAllTimeOffset + kTableBytes),
            std::vector<uint8_t>(kTableBytes, 0))
      << "the cleared table went into the player's file";
  EXPECT_FALSE(std::filesystem::exists(dir.file("snaphit.ovl"))) << "no second overlay is made";
}

TEST(OverlayName, TheLookupTakesTheDirectorysOwnSpellingAndPrefersTheExactOne) {
  struct Case {
    const char* story;
    std::vector<const char*> files;
    std::vector<const char*> folders;
    const char* found;
  };
  // Byte order decides between two inexact spellings: N is 0x4E and n is 0x6E, so SNAPHIT.OVL
  // comes before Snaphit.ovl. Folders and names that are merely similar do not count, and with no
  // match the result is the lower-case name.
  const Case cases[] = {
      {"nothing there keeps the usual name", {}, {}, "snaphit.ovl"},
      {"upper case from a DOS disk", {"SNAPHIT.OVL"}, {}, "SNAPHIT.OVL"},
      {"mixed case", {"Snaphit.Ovl"}, {}, "Snaphit.Ovl"},
      {"the exact name wins over another spelling", {"SNAPHIT.OVL", "snaphit.ovl"}, {}, "snaphit.ovl"},
      {"two other spellings: the first in byte order", {"Snaphit.ovl", "SNAPHIT.OVL"}, {}, "SNAPHIT.OVL"},
      {"a folder of that name is no overlay", {}, {"SNAPHIT.OVL"}, "snaphit.ovl"},
      {"a folder does not hide a file", {"Snaphit.ovl"}, {"SNAPHIT.OVL"}, "Snaphit.ovl"},
      {"longer names only look alike", {"snaphit.ovl.bak", "xsnaphit.ovl", "snaphit.ov"}, {}, "snaphit.ovl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    TempDir dir;
    // One byte is enough, because the lookup goes by name and kind and does not check what is
    // inside.
    for (const char* f : c.files) dir.write(f, std::vector<uint8_t>{1});
    for (const char* f : c.folders) std::filesystem::create_directory(dir.file(f));
    Rig here(loadingIn(dir.path()));
    EXPECT_EQ(overlayFileName(), c.found);
  }
}

TEST(OverlayName, ADataFolderIsSearchedRatherThanTheCurrentDirectory) {
  TempDir data, elsewhere;
  data.write("SNAPHIT.OVL", std::vector<uint8_t>{1});
  // The exact spelling lies in the current directory, so a lookup there would prefer it and the
  // test would notice.
  elsewhere.write("snaphit.ovl", std::vector<uint8_t>{1});
  Rig here(loadingIn(elsewhere.path()));
  // The slash is part of the value: the result is this text with the file name put straight after
  // it.
  gs.dataDir = data.path() + "/";
  EXPECT_EQ(overlayFileName(), data.path() + "/SNAPHIT.OVL");
}

}  // namespace
