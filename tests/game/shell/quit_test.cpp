// The home screen's quit confirmation.
#include <gtest/gtest.h>

#include "game/shell/home_screen.h"
#include "game/shell/shell.h"

namespace {

// Input waits until the panel's two tones are over.
struct Quit : Rig {
  // The pattern is painted and copied before the panel opens, so before holds exactly the picture
  // that declining has to put back.
  explicit Quit(const std::string& input, int16_t soundOn = -1) : Rig(kAtHome) {
    start("wait 5\n" + input + "\nwait 5\n");
    gs.soundOn = soundOn;
    paintPattern();
    before = machine::screenPixels();
    returned = call([] { confirmQuit(); });
  }
  std::array<uint8_t, 320 * 200> before{};
  // False both when the game quits and when the run stops with the panel still waiting, so a false
  // value alone does not prove a quit; quit() also needs graphics mode to be off.
  bool returned = false;
  bool quit() const { return ended && !machine::graphicsMode(); }
};

TEST(QuitConfirmation, KeysAndButtonsAnswerIt) {
  struct Case {
    const char* story;
    std::string input;
    bool quits;
  };
  const Case cases[] = {
      {"y quits", "key y", true},
      {"Y quits like y", "key Y", true},
      {"Escape quits", "key esc", true},
      {"the yes button quits", "click 100 106", true},
      {"the yes button's top right corner", "click 274 100", true},
      {"the yes button's bottom left corner", "click 90 112", true},
      {"n declines", "key n", false},
      {"Enter declines", "key enter", false},
      {"a key without a character declines", "key up", false},
      {"the no button declines", "click 400 112", false},
      {"the no button's top left corner", "click 342 100", false},
      {"the no button's right edge", "click 526 106", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Quit run(c.input);
    if (c.quits) {
      EXPECT_TRUE(run.quit());
      EXPECT_EQ(run.status, 0);
    } else {
      EXPECT_TRUE(run.returned);
      EXPECT_TRUE(machine::screenPixels() == run.before) << "screen put back";
      EXPECT_EQ(paletteEntry(1), (std::array<int, 3>{56, 57, 32}));
    }
  }
}

TEST(QuitConfirmation, ClicksOffTheButtonsDoNothing) {
  // The buttons cover x 90 to 274 and x 342 to 526, both on y 100 to 112. 89, 275, 341 and 527 are
  // therefore one step off a side, and 99 and 113 one row above and below.
  for (const char* click : {"click 300 106", "click 88 106", "click 530 106", "click 100 99",
                            "click 100 113", "click 400 50", "click 89 106", "click 275 106",
                            "click 341 106", "click 527 106"}) {
    SCOPED_TRACE(click);
    Quit run(click);
    EXPECT_FALSE(run.returned);
    EXPECT_FALSE(run.ended && !machine::graphicsMode());
    EXPECT_TRUE(machine::graphicsMode());
  }
}

TEST(QuitConfirmation, AKeyPressedBeforeThePanelDoesNotAnswerIt) {
  Rig run(kAtHome);
  run.start("wait 8\nkey n\nwait 2\n");
  gs.soundOn = -1;
  // Fed before confirmQuit runs, so the y is already waiting when the panel opens. If it counted
  // as an answer, the game would quit and call would not give true.
  machine::feedKey("y");
  EXPECT_TRUE(run.call([] { confirmQuit(); })) << "declined by the later n, not quit by y";
}

TEST(QuitConfirmation, ItsTonesFollowTheSoundSwitch) {
  Quit withSound("key n", -1);
  // The order matters as well as the pitches: 2200 Hz comes first, then 2400 Hz.
  EXPECT_EQ(withSound.trace.toneHz(), (std::vector<int>{2200, 2400}));
  EXPECT_TRUE(withSound.trace.drew("Yes, Quit "));
  EXPECT_TRUE(withSound.trace.drew("No, Go Back"));
  Quit silent("key n", 0);
  EXPECT_TRUE(silent.trace.tones.empty());
}

}  // namespace
