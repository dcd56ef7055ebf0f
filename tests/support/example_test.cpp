// How to write a test on the rig, as a worked example: three short stories
// of a player. Start a new test from the one nearest to it.
//
// The rig (support/rig.h) is the simulated host the runner uses, with a
// fresh game state, switched on as the game starts. Give it the player's
// hands as script lines (the runner's: "wait 5", "click 300 164", "key esc")
// or as code at a given tick (rig.at), call the procedure the story is
// about, then look at what the player saw and heard: the screen
// (Rig::pixel), the state (gs), and the trace (texts, tones, palette
// changes, file writes, in order).
#include <gtest/gtest.h>

#include "game/data/data.h"
#include "game/shell/shell.h"
#include "support/fixtures.h"
#include "support/rig.h"

namespace {

// The player presses Escape on the home screen by mistake, is asked whether
// to quit, and says no.
TEST(Example, APlayerWhoSaysNoToTheQuitQuestionStaysInTheGame) {
  // Five ticks after the question starts (its two tones take that long),
  // the player presses n.
  Rig rig({.script = "wait 5\nkey n"});
  gs.soundOn = -1;  // the state the home screen would have set up

  // call() is true when the procedure returned by itself, false when the
  // program ended inside it (or ran into the rig's tick limit).
  EXPECT_TRUE(rig.call([] { confirmQuit(); }));

  EXPECT_TRUE(rig.trace.drew("No, Go Back"));  // the player was asked
  EXPECT_EQ(rig.trace.toneHz(), (std::vector<int>{2200, 2400}));
  EXPECT_TRUE(machine::graphicsMode());        // and is still playing
}

// The same question; this time the answer comes from code at a given tick,
// as a test does when the moment depends on what the game did before.
TEST(Example, APlayerWhoSaysYesLeavesTheProgram) {
  Rig rig;
  rig.at(rig.now() + 5, [] { Rig::key("y"); });

  EXPECT_FALSE(rig.call([] { confirmQuit(); }));

  EXPECT_TRUE(rig.ended);
  EXPECT_EQ(rig.status, 0);
  EXPECT_FALSE(machine::graphicsMode());  // back to the text screen
}

// A player who has put one game in the game's folder finds it listed. The
// rig makes a fresh folder and mounts it (inTempDir); fixtures.h writes
// small game files there.
TEST(Example, APlayerFindsTheGameTheyPutInTheFolder) {
  Rig rig({.inTempDir = true});
  fixtures::writeFixtureDir(rig.dir->path(), {{"tiny.snp", fixtures::tinyGame()}});

  scanGameFiles();

  ASSERT_EQ(gs.gameCount, 1);
  EXPECT_EQ(fixtures::field(gs.catalogue[1].title, 9), "Tiny Game");
}

}  // namespace
