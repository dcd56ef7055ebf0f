// The file rules that hold on every system, written once with portable calls
// so the same program runs on Linux and, cross-built, under Wine: a table
// write reaches only the file that was read, only regular files count, the
// authoring tool replaces a file only with a complete one, the player's
// folder is filled without replacing anything, and names with spaces and
// non-ASCII letters work throughout. (tests/reliability adds what only
// POSIX can set up: symbolic links, FIFOs, a file size limit; the Windows
// build runs tests/game/data's file operation and start-up tests too.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "bytes/utf8_path.h"
#include "game/data/data.h"
#include "game/data/data_io.h"
#include "hosts/common/player_folder.h"
#include "make/output_file.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "support/rig.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using fixtures::readWholeFile;
using fixtures::TempDir;

constexpr const char* kAwkward = "Spiele f\xc3\xbcr alle \xe2\x80\x93 Snap";  // a space, ü, an en dash

Bytes patterned(size_t size, uint8_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

fs::path at(const std::string& dir, const std::string& name) { return pathFromUtf8(dir) / pathFromUtf8(name); }

RigSetup in(const std::string& dir) {
  return {.script = "key x", .maxTicks = 100000, .switchedOn = false, .folder = dir};
}

void readAsTheGameDoes(const std::string& name) {
  DataFile file(name);
  uint8_t bytes[4];
  file.readAt(0, bytes);
}

// A modification time two seconds on, as a copy made a moment later has.
void touchLater(const fs::path& file) {
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
}

TEST(FileRules, ATableWriteReachesOnlyTheFileThatWasRead) {
  constexpr size_t kSize = 400;
  const Bytes table(250, 0x5A);
  struct Case {
    const char* what;
    std::function<void(const TempDir& dir)> replace;  // puts something else under g.snp
  };
  const std::vector<Case> cases = {
      {"another file of the same length moved over it",
       [](const TempDir& dir) {
         dir.write("new.snp", patterned(kSize, 9));
         fs::rename(at(dir.path(), "new.snp"), at(dir.path(), "g.snp"));
       }},
      {"another file copied over it in place (same file, same length)",
       [](const TempDir& dir) {
         dir.write("g.snp", patterned(kSize, 9));
         touchLater(at(dir.path(), "g.snp"));
       }},
      {"a shorter copy in its place", [](const TempDir& dir) { dir.write("g.snp", patterned(300, 9)); }},
      {"nothing: the file was deleted", [](const TempDir& dir) { fs::remove(at(dir.path(), "g.snp")); }},
      {"a folder",
       [](const TempDir& dir) {
         fs::remove(at(dir.path(), "g.snp"));
         fs::create_directory(at(dir.path(), "g.snp"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("g.snp", patterned(kSize, 1));
    Rig rig(in(dir.path()));
    readAsTheGameDoes("g.snp");
    c.replace(dir);
    const bool regular = fs::is_regular_file(at(dir.path(), "g.snp"));
    const Bytes there = regular ? dir.read("g.snp") : Bytes{};

    std::string why;
    EXPECT_FALSE(writeFileAt("g.snp", 67, table, &why));
    EXPECT_FALSE(why.empty());
    if (regular) {
      EXPECT_EQ(dir.read("g.snp"), there);
    }
    EXPECT_TRUE(rig.trace.writes.empty());
  }
}

TEST(FileRules, ATableWriteGoesAheadOnTheFileAsReadAndAgainAfterItsOwnWrite) {
  TempDir dir;
  dir.write("g.snp", patterned(400, 1));
  Rig rig(in(dir.path()));
  readAsTheGameDoes("g.snp");
  const Bytes first(250, 1), second(250, 2);
  ASSERT_TRUE(writeFileAt("g.snp", 67, first));
  touchLater(at(dir.path(), "g.snp"));  // as if the first write had taken a while
  readAsTheGameDoes("g.snp");
  ASSERT_TRUE(writeFileAt("g.snp", 67, second));
  Bytes expected = patterned(400, 1);
  std::copy(second.begin(), second.end(), expected.begin() + 67);
  EXPECT_EQ(dir.read("g.snp"), expected);
  EXPECT_FALSE(writeFileAt("g.snp", 300, Bytes(101, 3))) << "a write past the end lengthens nothing";
  EXPECT_EQ(dir.read("g.snp").size(), 400u);
}

TEST(FileRules, OnlyRegularFilesHaveALengthOrOpen) {
  TempDir dir;
  dir.write("short.snp", Bytes(39, 1));
  fs::create_directory(at(dir.path(), "folder.snp"));
  Rig rig(in(dir.path()));
  EXPECT_EQ(fileSize("short.snp"), 39);
  EXPECT_EQ(fileSize("short.snp   "), 39) << "the field's padding is not part of the name";
  EXPECT_EQ(fileSize("folder.snp"), -1);
  EXPECT_EQ(fileSize("missing.snp"), -1);
  EXPECT_EQ(openDataFile("folder.snp"), nullptr);
  EXPECT_EQ(countMatchingFiles("*.snp"), 1) << "a folder named like a game file is no game file";
  std::string why;
  EXPECT_FALSE(writeFileAt("folder.snp", 0, Bytes(1, 0), &why));
}

// A whole game's files under non-ASCII names, in a folder whose name has a
// space and non-ASCII letters: found, loaded, and its table written back.
TEST(FileRules, GameFilesWithNonAsciiNamesInAFolderOfAnyNameArePlayedAndScored) {
  TempDir top;
  const std::string dir = top.path() + "/" + kAwkward;
  fs::create_directory(pathFromUtf8(dir));
  const std::string name = "Stra\xc3\x9f" "e.snp";  // "Straße.snp", 11 bytes: fits the field
  fixtures::writeFixtureDir(dir, {{name, fixtures::tinyGame(1, true)}});
  Rig rig(in(dir));
  scanGameFiles();
  ASSERT_EQ(gs.gameCount, 1);
  EXPECT_EQ(trimmedName(std::string(gs.catalogue[1].fileName, sizeof gs.catalogue[1].fileName)), name);
  const Bytes before = readWholeFile(utf8Of(at(dir, name)));
  clearScoreTable(6);
  const Bytes after = readWholeFile(utf8Of(at(dir, name)));
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(Bytes(after.begin() + 67, after.begin() + 67 + 250), Bytes(250, 0)) << "the cleared table is in the file";
  EXPECT_EQ(rig.trace.writes.size(), 1u);
}

TEST(FileRules, TheToolReplacesAFileOnlyWithACompleteOne) {
  TempDir top;
  const std::string dir = top.path() + "/" + kAwkward;
  fs::create_directory(pathFromUtf8(dir));
  const std::string target = dir + "/Fr\xc3\xbchling.snp";
  std::string why;
  ASSERT_TRUE(replaceFile(target, Bytes{1, 2, 3}, why)) << why;
  EXPECT_EQ(readWholeFile(target), (Bytes{1, 2, 3}));
  ASSERT_TRUE(replaceFile(target, patterned(5000, 4), why)) << why;
  EXPECT_EQ(readWholeFile(target), patterned(5000, 4));
  EXPECT_FALSE(replaceFile(dir, Bytes{1}, why)) << "a folder is never replaced";
  EXPECT_EQ(why, "it is a folder");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(pathFromUtf8(dir))) names.push_back(utf8Of(entry.path().filename()));
  EXPECT_EQ(names, std::vector<std::string>{"Fr\xc3\xbchling.snp"}) << "no temporary file is left behind";
}

TEST(FileRules, ThePlayersFolderGetsEachDemoFileItLacksAndKeepsItsOwn) {
  TempDir top;
  const fs::path demo = pathFromUtf8(top.path()) / "demo";
  fs::create_directory(demo);
  const std::vector<std::pair<std::string, Bytes>> shipped = {
      {"tour.snp", patterned(100, 1)}, {"quick.snp", patterned(50, 2)}, {"snaphit.ovl", patterned(70, 3)}};
  for (const auto& [name, bytes] : shipped) {
    ASSERT_TRUE(writeWholeFile(utf8Of(demo / name), bytes));
    fs::permissions(demo / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  const fs::path folder = pathFromUtf8(top.path() + "/" + kAwkward + "/snaphit");

  // A first start makes the folder, parents too, and copies everything, writable.
  SeedReport first = seedPlayerFolder(demo, folder);
  EXPECT_TRUE(first.folderReady);
  EXPECT_TRUE(first.problems.empty()) << first.problems.front();
  for (const auto& [name, bytes] : shipped) {
    EXPECT_EQ(readWholeFile(utf8Of(folder / name)), bytes) << name;
    EXPECT_NE(fs::status(folder / name).permissions() & fs::perms::owner_write, fs::perms::none) << name;
  }

  // Later: the player's scores stay, a deleted file comes back.
  ASSERT_TRUE(writeWholeFile(utf8Of(folder / "tour.snp"), Bytes(100, 0x77)));
  fs::remove(folder / "quick.snp");
  EXPECT_TRUE(seedPlayerFolder(demo, folder).problems.empty());
  EXPECT_EQ(readWholeFile(utf8Of(folder / "tour.snp")), Bytes(100, 0x77));
  EXPECT_EQ(readWholeFile(utf8Of(folder / "quick.snp")), patterned(50, 2));

  // Names the player has in another case, or as a folder, are the player's.
  const fs::path other = pathFromUtf8(top.path()) / "other";
  fs::create_directories(other / "Quick.SNP");
  ASSERT_TRUE(writeWholeFile(utf8Of(other / "SNAPHIT.OVL"), Bytes{9}));
  EXPECT_TRUE(seedPlayerFolder(demo, other).problems.empty());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(other)) names.push_back(utf8Of(entry.path().filename()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Quick.SNP", "SNAPHIT.OVL", "tour.snp"}));
  EXPECT_EQ(readWholeFile(utf8Of(other / "SNAPHIT.OVL")), Bytes{9});

  // No demo folder: said, and the folder is still there to play in.
  const SeedReport none = seedPlayerFolder(pathFromUtf8(top.path()) / "nowhere", folder);
  EXPECT_TRUE(none.folderReady);
  ASSERT_EQ(none.problems.size(), 1u);
  EXPECT_NE(none.problems[0].find("no demo files"), std::string::npos);
  for (const auto& [name, bytes] : shipped)
    fs::permissions(demo / name, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
