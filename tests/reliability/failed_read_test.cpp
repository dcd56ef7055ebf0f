// A game file whose read fails is never taken as zeros: its table is not
// shown as the file's, never written over, and its game is not started.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "game/data/data.h"
#include "game/data/data_io.h"
#include "game/data/loading.h"
#include "game/play/play.h"
#include "game/scores/scores.h"
#include "reliability/one_game.h"

namespace {

using fixtures::TempDir;

struct Fault {
  const char* what;
  // Puts the fault in place of g.snp (kept aside as g.keep) and takes it
  // away again.
  std::function<void(const TempDir&)> make;
};

// /proc/self/mem is a regular file whose reads at low addresses fail with
// EIO: a real read error behind a name, without privileges.
const std::vector<Fault> kFaults = {
    {"the open fails (the file is away)", [](const TempDir&) {}},
    {"the read fails (EIO)",
     [](const TempDir& dir) { ASSERT_EQ(symlink("/proc/self/mem", dir.file("g.snp").c_str()), 0); }},
};

void withFault(const TempDir& dir, const Fault& fault, const std::function<void()>& during) {
  ASSERT_EQ(rename(dir.file("g.snp").c_str(), dir.file("g.keep").c_str()), 0);
  fault.make(dir);
  during();
  unlink(dir.file("g.snp").c_str());
  ASSERT_EQ(rename(dir.file("g.keep").c_str(), dir.file("g.snp").c_str()), 0);
}

TEST(FailedRead, TheTableIsNeverTakenAsEmptyNorWrittenAndTheGameIsNotStarted) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.what);
    // A table with one score, as an earlier game saved it.
    OneGameFolder dir([](RigSetup& setup) {
      setup.script = "wait 15\ntype ANN\nkey enter\nwait 2";
      setup.switchedOn = true;
    });
    Rig& rig = dir.rig;
    ASSERT_EQ(gs.gameCount, 1);
    gs.score = 500;
    gs.hitCount = 1;
    ASSERT_TRUE(rig.call(recordScore));
    const auto before = dir.read("g.snp");
    ASSERT_EQ(std::string(gs.gameScores[0].playerName, 3), "ANN");

    testing::internal::CaptureStderr();
    withFault(dir, fault, [] { loadGameInfo(); });
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gs.gameFileFailed, -1);
    EXPECT_EQ(said.rfind("snaphit: g.snp could not be read: ", 0), 0u) << said;
    EXPECT_EQ(scoreValue(gs.gameScores[0]), 0) << "shown as empty, not as the file's";

    // The file reads again, but the table in memory is not its table.
    const size_t tonesBefore = rig.sounded.size();
    gs.gameOver = 0;
    ASSERT_TRUE(rig.call(playGame));
    EXPECT_EQ(gs.gameOver, -1) << "the game was not refused";
    EXPECT_EQ(rig.sounded.size(), tonesBefore + 3) << "the failure signal";
    testing::internal::CaptureStderr();
    clearScoreTable(6);
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "snaphit: the high scores could not be saved in g.snp: it could not be read\n");
    EXPECT_EQ(dir.read("g.snp"), before);

    // Selecting it again reads it afresh.
    loadGameInfo();
    EXPECT_EQ(gs.gameFileFailed, 0);
    EXPECT_EQ(std::string(gs.gameScores[0].playerName, 3), "ANN");
  }
}

TEST(FailedRead, AScreenThatCannotBeReadEndsTheGame) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.what);
    OneGameFolder dir;
    loadGameStructure();
    ASSERT_EQ(gs.gameFileFailed, 0);
    gs.gameOver = 0;
    testing::internal::CaptureStderr();
    withFault(dir, fault, [] {
      gs.screenNumber = 1;
      loadScreen();
    });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gs.gameOver, -1);
    EXPECT_EQ(gs.gameFileFailed, -1);
  }
}

}  // namespace
