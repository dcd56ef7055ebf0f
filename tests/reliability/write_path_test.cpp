// The write path: a table write reaches only the file that was read under
// that name, a failed one is said on standard error, and no open of a data
// file waits on something that is not a regular file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "game/data/data.h"
#include "game/data/data_io.h"
#include "game/data/loading.h"
#include "game/scores/scores.h"
#include "reliability/one_game.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::TempDir;

Bytes patterned(size_t size, uint8_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

// Opened and read as the loaders do, so the file is the one "last read".
void readAsTheGameDoes(const std::string& name) {
  DataFile file(name);
  uint8_t bytes[4];
  file.readAt(0, bytes);
}

// Moves a file's modification time, as a copy made a moment later would.
void touchLater(const std::string& path) {
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  timespec times[2] = {info.st_atim, info.st_mtim};
  times[1].tv_sec += 2;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(TableWrite, ReachesOnlyTheFileThatWasRead) {
  constexpr size_t kSize = 400;
  const Bytes table(250, 0x5A);
  struct Case {
    const char* what;
    // Puts something else under "g.snp" in `dir`; `outside` is a folder
    // beside it holding victim.snp, a file the game never read.
    std::function<void(const TempDir& dir, const TempDir& outside)> replace;
  };
  const std::vector<Case> cases = {
      {"a symbolic link to a file outside the folder",
       [](const TempDir& dir, const TempDir& outside) {
         ASSERT_EQ(unlink(dir.file("g.snp").c_str()), 0);
         ASSERT_EQ(symlink(outside.file("victim.snp").c_str(), dir.file("g.snp").c_str()), 0);
       }},
      {"another file of the same length renamed over it",
       [](const TempDir& dir, const TempDir&) {
         dir.write("new.snp", patterned(kSize, 9));
         ASSERT_EQ(rename(dir.file("new.snp").c_str(), dir.file("g.snp").c_str()), 0);
       }},
      {"another file copied over it in place (same inode, same length)",
       [](const TempDir& dir, const TempDir&) {
         dir.write("g.snp", patterned(kSize, 9));
         touchLater(dir.file("g.snp"));
       }},
      {"a shorter copy in its place", [](const TempDir& dir, const TempDir&) { dir.write("g.snp", patterned(300, 9)); }},
      {"nothing: the file was deleted",
       [](const TempDir& dir, const TempDir&) { ASSERT_EQ(unlink(dir.file("g.snp").c_str()), 0); }},
      {"a FIFO",
       [](const TempDir& dir, const TempDir&) {
         ASSERT_EQ(unlink(dir.file("g.snp").c_str()), 0);
         ASSERT_EQ(mkfifo(dir.file("g.snp").c_str(), 0600), 0);
       }},
      {"a folder",
       [](const TempDir& dir, const TempDir&) {
         ASSERT_EQ(unlink(dir.file("g.snp").c_str()), 0);
         ASSERT_EQ(mkdir(dir.file("g.snp").c_str(), 0700), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, outside;
    dir.write("g.snp", patterned(kSize, 1));
    outside.write("victim.snp", patterned(kSize, 2));
    Rig rig(loadingIn(dir.path()));
    readAsTheGameDoes("g.snp");
    c.replace(dir, outside);
    struct stat before {};
    const bool regular = stat(dir.file("g.snp").c_str(), &before) == 0 && S_ISREG(before.st_mode);
    const Bytes there = regular ? dir.read("g.snp") : Bytes{};

    std::string why;
    EXPECT_FALSE(writeFileAt("g.snp", 67, table, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(outside.read("victim.snp"), patterned(kSize, 2));
    if (regular) {
      EXPECT_EQ(dir.read("g.snp"), there);
    }
    EXPECT_TRUE(rig.trace.writes.empty());
  }
}

TEST(TableWrite, GoesAheadOnTheFileAsReadAndAgainAfterItsOwnWrite) {
  TempDir dir;
  dir.write("g.snp", patterned(400, 1));
  Rig rig(loadingIn(dir.path()));
  readAsTheGameDoes("g.snp");
  const Bytes first(250, 1), second(250, 2);
  ASSERT_TRUE(writeFileAt("g.snp", 67, first));
  touchLater(dir.file("g.snp"));  // as if the first write had taken a while
  readAsTheGameDoes("g.snp");
  ASSERT_TRUE(writeFileAt("g.snp", 67, second));
  Bytes expected = patterned(400, 1);
  std::copy(second.begin(), second.end(), expected.begin() + 67);
  EXPECT_EQ(dir.read("g.snp"), expected);
}

// The fault as a player meets it: the game file is swapped for a valid game
// file of the other layout while the high-score screen waits, then the
// player clears the game's table. The swapped-in file must stay as it is,
// and the failure is said once on standard error, not on the screen.
TEST(TableWrite, AGameFileSwappedForAnotherLayoutIsNotWrittenAndTheFailureIsSaidOnce) {
  OneGameFolder dir;
  ASSERT_EQ(gs.gameCount, 1);
  const Bytes other = buildGameFile(fixtures::tinyGame(1, false, "Other"));
  dir.write("other.snp", other);
  ASSERT_EQ(rename(dir.file("other.snp").c_str(), dir.file("g.snp").c_str()), 0);
  const auto screen = machine::screenPixels();
  const size_t textsBefore = dir.rig.trace.texts.size();

  testing::internal::CaptureStderr();
  clearScoreTable(6);
  const std::string said = testing::internal::GetCapturedStderr();

  EXPECT_EQ(dir.read("g.snp"), other);
  EXPECT_EQ(said, "snaphit: the high scores could not be saved in g.snp: "
                  "it has been replaced or changed since it was read\n");
  EXPECT_EQ(machine::screenPixels(), screen);
  EXPECT_EQ(dir.rig.trace.texts.size(), textsBefore);
}

// Opens the FIFO at `path` for writing and closes it again, which lets a
// reader stuck in its open or read go on (to the end of the data).
void releaseReader(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) close(fd);
}

TEST(DataFileOpens, NeverWaitOnAFifoInPlaceOfAFile) {
  struct Case {
    const char* what;
    const char* file;  // replaced by a FIFO after start-up
    std::function<void()> read;
  };
  const std::vector<Case> cases = {
      {"the home screen's backdrop", "snaphit.ovl", [] { drawSelectionScreen(); }},
      {"the game screen's panel", "snaphit.ovl", [] { drawGameScreen(); }},
      {"the game's page and table", "g.snp", [] { loadGameInfo(); }},
      {"the game's screen table", "g.snp", [] { loadGameStructure(); }},
      {"a screen", "g.snp", [] {
         gs.screenNumber = 1;
         loadScreen();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneGameFolder dir;
    ASSERT_EQ(gs.gameCount, 1);
    ASSERT_EQ(unlink(dir.file(c.file).c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file(c.file).c_str(), 0600), 0);

    auto done = std::async(std::launch::async, c.read);
    bool waited = false;
    while (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      waited = true;
      releaseReader(dir.file(c.file));
    }
    EXPECT_FALSE(waited) << "the reader waited on the FIFO";
  }
}

}  // namespace
