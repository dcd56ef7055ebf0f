// Writes that fail part-way: a table save leaves the old table or the new
// one and says which; a picture or a file that could not be written whole is
// not left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "game/data/data.h"
#include "game/data/format.h"
#include "game/data/loading.h"
#include "game/data/writer.h"
#include "game/scores/scores.h"
#include "png/png_write.h"
#include "support/file_size_limit.h"

namespace {

using fixtures::TempDir;

struct TableCase {
  const char* what;
  bool fourLevels;
  int16_t level;   // the one-level game chosen
  int16_t page;    // the table cleared: 6 the game's, 7 the all-time
  const char* file;
};

const TableCase kTables[] = {
    {"a four-level game's table", true, 0, 6, "g.snp"},
    {"the third one-level game's table", false, 2, 6, "g.snp"},
    {"the all-time table", true, 0, 7, "snaphit.ovl"},
};

int64_t tableOffset(const TableCase& c) {
  return c.page == 7 ? format::kAllTimeTableOffset : format::scoreTableOffset(c.fourLevels, c.level);
}

// Limits past the table's start, in bytes: nothing of it can be written, or
// a first write is cut short and the rest fails.
constexpr int64_t kCuts[] = {0, 1, 100, 249};

TEST(TableSaveFaults, AWriteCutShortAndThenRefusedLeavesTheOldTableAndSaysSo) {
  for (const TableCase& c : kTables) {
    for (int64_t cut : kCuts) {
      SCOPED_TRACE(std::string(c.what) + ", cut " + std::to_string(cut) + " bytes in");
      TempDir dir;
      fixtures::writeFixtureDir(dir.path(), {{"g.snp", fixtures::tinyGame(1, c.fourLevels)}});
      // A table of non-zero bytes, so clearing it changes every byte.
      std::vector<uint8_t> bytes = dir.read(c.file);
      std::fill_n(bytes.begin() + tableOffset(c), 250, uint8_t{'7'});
      dir.write(c.file, bytes);
      Rig rig(loadingIn(dir.path()));
      scanGameFiles();
      ASSERT_GE(gs.gameCount, 1);
      for (int16_t e = 1; e <= gs.gameCount; ++e)
        if (gs.catalogue[e].level == c.level) gs.selectedGame = e;
      loadGameInfo();

      // The save as clearScoreTable makes it (its message would be cut by
      // the limit too, where standard error is a file).
      const std::vector<uint8_t> zeros(250, 0);
      std::string why;
      bool saved = true;
      {
        FileSizeLimit limit(static_cast<rlim_t>(tableOffset(c) + cut));
        saved = writeFileAt(c.file, tableOffset(c), zeros, &why);
      }
      EXPECT_FALSE(saved);
      EXPECT_EQ(dir.read(c.file), bytes) << "not the old bytes";
      EXPECT_EQ(why, "File too large") << "says it was not saved, and nothing more";

      // With room again, the same save goes through whole.
      testing::internal::CaptureStderr();
      clearScoreTable(c.page);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      std::fill_n(bytes.begin() + tableOffset(c), 250, uint8_t{0});
      EXPECT_EQ(dir.read(c.file), bytes);
    }
  }
}

TEST(WriterFaults, AFileThatCouldNotBeWrittenWholeIsNotLeftBehind) {
  std::vector<uint8_t> noise(320 * 200 * 3);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> write;
  };
  const Case cases[] = {
      {"a screenshot", [&](const std::string& path) { return writeRgbPng(path, noise, 320, 200); }},
      {"a whole data file", [&](const std::string& path) { return writeWholeFile(path, noise); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    bool written = true;
    {
      FileSizeLimit limit(1000);
      written = c.write(dir.file("out"));
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    // A device written to is never removed.
    EXPECT_FALSE(c.write("/dev/full"));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  }
}

}  // namespace
