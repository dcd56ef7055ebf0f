// The player's folder gets its demo copies without ever writing through a
// link planted where a temporary copy could go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "hosts/common/player_folder.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {

void writeText(const fixtures::TempDir& d, const std::string& name, const std::string& text) {
  const std::string_view v(text);
  d.write(name, std::span(reinterpret_cast<const uint8_t*>(v.data()), v.size()));
}

TEST(PlayerFolder, ALinkPlantedUnderATemporaryNameIsNeverWrittenThrough) {
  fixtures::TempDir d;
  fs::create_directories(d.file("demo"));
  fs::create_directories(d.file("home"));
  writeText(d, "victim.txt", "not a game");
  const char* const names[] = {"quick.snp", "tour.snp", "snaphit.ovl"};
  for (const char* name : names) {
    writeText(d, std::string("demo/") + name, std::string("the demo's ") + name);
    // The name a copy of this process was once made under.
    fs::create_symlink(d.file("victim.txt"),
                       d.file("home/." + std::string(name) + "." + std::to_string(::getpid()) + ".new"));
  }
  const SeedReport report = seedPlayerFolder(d.file("demo"), d.file("home"));
  EXPECT_TRUE(report.folderReady);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(d.readText("victim.txt"), "not a game");
  for (const char* name : names) {
    const fs::path copy = d.file(std::string("home/") + name);
    EXPECT_FALSE(fs::is_symlink(copy)) << name;
    EXPECT_EQ(d.readText(std::string("home/") + name), std::string("the demo's ") + name);
  }
}

// A copy that could not be written whole (here: a file-size limit, as a full
// disk would) is said and leaves nothing under the game file's name, nor a
// temporary copy; the next start copies it again.
TEST(PlayerFolder, ACopyThatFailsPartWayIsSaidAndLeavesNoFile) {
  fixtures::TempDir d;
  fs::create_directories(d.file("demo"));
  writeText(d, "demo/tour.snp", std::string(5000, 'T'));
  SeedReport report;
  {
    FileSizeLimit limit(1000);
    report = seedPlayerFolder(d.file("demo"), d.file("home"));
  }
  EXPECT_TRUE(report.folderReady);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].rfind("could not copy tour.snp into ", 0), 0u) << report.problems[0];
  EXPECT_EQ(std::distance(fs::directory_iterator(d.file("home")), fs::directory_iterator()), 0);

  report = seedPlayerFolder(d.file("demo"), d.file("home"));
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(d.readText("home/tour.snp"), std::string(5000, 'T'));
}

// A read error of the demo file (a directory's read gives EISDIR; a stream
// used to throw out of the launcher on it) is said, not thrown.
TEST(PlayerFolder, ADemoFileThatCannotBeReadIsSaidAndLeavesNoFile) {
  fixtures::TempDir d;
  fs::create_directories(d.file("demo"));
  fs::create_symlink("/proc/self/mem", d.file("demo/tour.snp"));
  SeedReport report;
  ASSERT_NO_THROW(report = seedPlayerFolder(d.file("demo"), d.file("home")));
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("tour.snp"), std::string::npos) << report.problems[0];
  EXPECT_EQ(std::distance(fs::directory_iterator(d.file("home")), fs::directory_iterator()), 0);
}

}  // namespace
