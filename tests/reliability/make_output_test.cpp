// snaphit-make's `game` and `overlay` over an existing file: a write that
// fails part way (here: a file size limit, as a full disk would) must leave
// the old file whole, and a complete one replaces it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "make/commands.h"
#include "make/output_file.h"
#include "support/fixtures.h"
#include "support/file_size_limit.h"
#include "tools/authoring.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::TempDir;

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct Build {
  const char* what;
  const char* output;
  std::function<void(const TempDir&)> writeManifest;
  std::function<int(const std::string&, const std::string&, std::ostream&)> run;
};

std::vector<Build> builds() {
  return {
      {"game", "g.snp", [](const TempDir& dir) { authoring::writeSmallGame(dir); }, runGameCommand},
      {"overlay", "snaphit.ovl",
       [](const TempDir& dir) {
         authoring::writeRgbPng(dir.file("back.png"), 320, 200, [](int, int) { return authoring::Rgb{0, 0, 80}; });
         authoring::writeRgbPng(dir.file("panel.png"), 100, 150, [](int, int) { return authoring::Rgb{0, 80, 0}; });
         authoring::writeJson(dir.file("game.json"),
                              {{"format", "snaphit-overlay"}, {"backdrop", "back.png"}, {"panel", "panel.png"}});
       },
       runOverlayCommand},
  };
}

TEST(MakeOutput, AWriteThatFailsPartWayLeavesTheExistingFileWhole) {
  for (const Build& b : builds()) {
    SCOPED_TRACE(b.what);
    TempDir dir;
    b.writeManifest(dir);
    const Bytes old(5000, 0xA5);
    dir.write(b.output, old);
    const auto before = namesIn(dir.path());
    std::ostringstream out;
    int status;
    {
      FileSizeLimit limit(4096);
      status = b.run(dir.file("game.json"), dir.file(b.output), out);
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.str().find("cannot write the file"), std::string::npos) << out.str();
    EXPECT_EQ(dir.read(b.output), old);
    EXPECT_EQ(namesIn(dir.path()), before) << "no temporary file is left behind";
  }
}

TEST(MakeOutput, ACompleteWriteReplacesTheFileKeepingItsPermissions) {
  for (const Build& b : builds()) {
    SCOPED_TRACE(b.what);
    TempDir dir;
    b.writeManifest(dir);
    dir.write(b.output, Bytes(5000, 0xA5));
    chmod(dir.file(b.output).c_str(), 0640);
    std::ostringstream out;
    ASSERT_EQ(b.run(dir.file("game.json"), dir.file(b.output), out), 0) << out.str();
    ASSERT_EQ(b.run(dir.file("game.json"), dir.file(std::string("fresh-") + b.output), out), 0) << out.str();
    EXPECT_EQ(dir.read(b.output), dir.read(std::string("fresh-") + b.output));
    struct stat info {};
    ASSERT_EQ(stat(dir.file(b.output).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
  }
}

TEST(MakeOutput, WritesThroughALinkAndIntoADevice) {
  TempDir dir;
  const Bytes bytes = {1, 2, 3};
  dir.write("real.snp", Bytes(10, 0));
  ASSERT_EQ(symlink(dir.file("real.snp").c_str(), dir.file("link.snp").c_str()), 0);
  std::string why;
  ASSERT_TRUE(replaceFile(dir.file("link.snp"), bytes, why)) << why;
  EXPECT_EQ(dir.read("real.snp"), bytes);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.snp")));
  EXPECT_TRUE(replaceFile("/dev/null", bytes, why)) << why;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(replaceFile(dir.path(), bytes, why));
}

}  // namespace
