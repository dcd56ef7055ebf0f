// The click-to-go-on wait and the in-game quit question, on the simulated
// machine with scripted input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/panel/panel.h"
#include "machine/host.h"
#include "machine/platform.h"
#include "hosts/sim/sim_host.h"
#include "game/shell/game_state.h"
#include "game/shell/shell.h"
#include "support/recording_trace.h"
#include "support/game_screen.h"
#include "support/rig.h"

namespace {

// Drives waitForClick, confirmQuitGame and showPrompt with scripted input and checks how each wait
// ends and what it leaves behind. A wait ends on a fresh click, while Escape leads into the quit
// question, whose answer either restores the picture or sets gameOver to -1 and leaves it blank.
// Once gameOver is set, the question is skipped. The blinking is followed through changes to
// palette entry 14, the colour the prompt box is filled with, so the box's pixels need no
// redrawing.
constexpr int kPromptColour = 14;

// A machine with a mouse, a picture in the picture area (also kept in
// imageBuffer) and the given script of input.
class PictureUp : public Rig {
 public:
  explicit PictureUp(const std::string& script) : Rig({.script = script}) {
    putTestPicture();
  }
};


// Samples two opposite corners of the picture area and a point inside it; colour 1 is the blank.
bool pictureBlank() { return Rig::pixel(7, 5) == 1 && Rig::pixel(55, 55) == 1 && Rig::pixel(206, 154) == 1; }

TEST(ClickToGoOn, AClickMadeBeforeTheWaitDoesNotEndIt) {
  PictureUp rig("click\nwait 10\nclick\n");
  tickCount();  // lets the first click happen before the wait
  waitForClick();
  // The second click comes only after ten ticks, so a smaller count would mean that the first one
  // had ended the wait.
  EXPECT_GE(tickCount(), 10);
}

// The corner begins at x 434 and y 161: 433 and 160 are just outside it. A pointer from outside is
// put at 434, 178 and held within 434 to 598 by 161 to 178, while one already inside keeps both
// its place and its limits.
TEST(ClickToGoOn, ThePointerIsBroughtToThePromptCornerUnlessItIsThere) {
  struct Case {
    const char* story;
    int startX, startY;
    int expectX, expectY;
    bool confined;
  };
  const Case cases[] = {
      {"from the middle of the picture", 214, 78, 434, 178, true},
      {"from just left of the corner", 433, 170, 434, 178, true},
      {"from just above the corner", 500, 160, 434, 178, true},
      {"already in the corner", 500, 170, 500, 170, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    PictureUp rig("wait 3\nclick\n");
    // Sets a known shape first, so that the change to the hand can be seen, and so can its
    // absence.
    setLensPointer();
    mouseSetPosition(static_cast<int16_t>(c.startX), static_cast<int16_t>(c.startY));
    waitForClick();
    // A pointer brought to the prompt becomes the hand; one already there
    // keeps its shape.
    EXPECT_EQ(pointerShapeIs(setLensPointer), !c.confined);
    const machine::PointerView p = machine::pointer();
    EXPECT_EQ(p.x, c.expectX);
    EXPECT_EQ(p.y, c.expectY);
    // Compares all four limits at once with the expected flag. In the last case this only says
    // that the limits are not those of the prompt corner.
    EXPECT_EQ(p.xMin == 434 && p.xMax == 598 && p.yMin == 161 && p.yMax == 178, c.confined);
    EXPECT_FALSE(p.shown);
  }
}

// Palette changes of entry 14 with the tick they happened at.
struct Change {
  int tick;
  bool dark;
  bool operator==(const Change&) const = default;
};

// Runs one whole wait and returns the changes of the prompt colour in order. The levels 6, 15, 9
// count as dark and any others as normal.
std::vector<Change> blinkChanges(PictureUp& rig) {
  std::vector<Change> changes;
  rig.trace.onPalette = [&](const TracedPalette& p) {
    if (p.index != kPromptColour) return;
    changes.push_back({currentHost().ticks(), p.red == 6 && p.green == 15 && p.blue == 9});
  };
  waitForClick();
  // The hook holds a reference to the local list, so it must be gone before this function returns,
  // or a later palette change would write to a dead object.
  rig.trace.onPalette = nullptr;
  return changes;
}

TEST(ClickToGoOn, AfterNinetyTicksThePromptBlinksNormalFor28AndDarkFor3) {
  PictureUp rig("wait 200\nclick\n");
  gs.soundOn = 0;
  // Starting at 91, each dark phase comes 28 ticks after the last normal one and lasts 3: 91 + 28
  // = 119, 119 + 3 = 122. After 184 the next would be due at 212, but the click at 200 ends the
  // wait first.
  const std::vector<Change> expected = {{91, false}, {119, true},  {122, false}, {150, true},
                                        {153, false}, {181, true}, {184, false}};
  EXPECT_EQ(blinkChanges(rig), expected);
  EXPECT_TRUE(rig.trace.tones.empty());
}

TEST(ClickToGoOn, WithSoundOnEachDarkPhaseClicksAt50Hz) {
  PictureUp rig("wait 200\nclick\n");
  gs.soundOn = -1;
  const std::vector<Change> changes = blinkChanges(rig);
  const auto darks = std::count_if(changes.begin(), changes.end(), [](const Change& c) { return c.dark; });
  EXPECT_EQ(darks, 3);
  EXPECT_EQ(rig.trace.tones, (std::vector<TracedTone>(3, {50, 1})));
  // The click comes before the box goes dark: the first dark phase starts a
  // tick later than without sound.
  ASSERT_GE(changes.size(), 2u);
  // The tone takes a tick of its own, which moves the change from 119 to 120.
  EXPECT_EQ(changes[1], (Change{120, true}));
}

TEST(ClickToGoOn, EscapeAsksTheQuestionAndAnotherKeyGoesOnWithoutAClick) {
  // There is no click in this script, so the answer to the question has to end the wait as well.
  // Otherwise the player would have to click after having chosen to go on.
  PictureUp rig("wait 5\nkey esc\nwait 5\nkey y\n");
  gs.soundOn = -1;
  waitForClick();
  EXPECT_EQ(gs.gameOver, 0);
  EXPECT_TRUE(rig.trace.drew("Do you really"));
  EXPECT_EQ(rig.trace.tones, (std::vector<TracedTone>{{2200, 1}, {2400, 1}}));
  EXPECT_TRUE(pictureShown());
  EXPECT_FALSE(machine::pointer().shown);
}

TEST(ClickToGoOn, EscapeTwiceQuitsAndLeavesThePictureBlank) {
  PictureUp rig("wait 5\nkey esc\nwait 5\nkey esc\n");
  waitForClick();
  EXPECT_EQ(gs.gameOver, -1);
  // Quitting skips the step that brings the picture back, unlike the answer that goes on.
  EXPECT_TRUE(pictureBlank());
  EXPECT_FALSE(machine::pointer().shown);
  // The hides and shows stay paired: one show brings the pointer back.
  mouseShow();
  EXPECT_TRUE(machine::pointer().shown);
}

TEST(ClickToGoOn, OnceTheGameIsOverEscapeJustEndsTheWait) {
  // One Escape is all the script offers. It must end the wait by itself, with no question, no
  // tones and the picture untouched.
  PictureUp rig("wait 5\nkey esc\n");
  gs.soundOn = -1;
  gs.gameOver = -1;
  waitForClick();
  EXPECT_FALSE(rig.trace.drew("Do you really"));
  EXPECT_TRUE(rig.trace.tones.empty());
  EXPECT_TRUE(pictureShown());
}

TEST(ClickToGoOn, KeysOtherThanEscapeDoNotEndTheWait) {
  PictureUp rig("wait 5\nkey y\nkey enter\nwait 5\nclick\n");
  const int before = tickCount();
  waitForClick();
  // Both keys come after five ticks and the click after ten, so ending on a key would leave the
  // count short.
  EXPECT_GE(tickCount(), before + 10);
  EXPECT_EQ(gs.gameOver, 0);
}

TEST(QuitQuestion, MouseButtonsDoNotAnswerItOnlyAKeyDoes) {
  PictureUp rig("wait 3\nclick 300 80\nwait 3\nclick\nwait 3\nkey n\n");
  gs.soundOn = 0;
  // The question is asked with the pointer visible, and it must be visible again afterwards.
  mouseShow();
  confirmQuitGame();
  // Three waits of three ticks come before the key. Had either click, at tick 3 or 6, been taken
  // as the answer, the count would stay below 9.
  EXPECT_GE(tickCount(), 9);
  EXPECT_EQ(gs.gameOver, 0);
  EXPECT_TRUE(pictureShown());
  EXPECT_TRUE(machine::pointer().shown);
  const std::vector<TracedText> expected = {{64, 8, 15, "Do you really"},
                                            {73, 8, 15, "want to quit?"},
                                            {91, 3, 15, " Press [Esc] to quit."},
                                            {100, 3, 15, "Any other key to go on."}};
  EXPECT_EQ(rig.trace.texts, expected);
}

TEST(QuitQuestion, KeysPressedBeforeTheQuestionAreNotTakenAsTheAnswer) {
  PictureUp rig("key esc\nwait 5\nkey n\n");
  tickCount();  // the Escape is waiting before the question is asked
  confirmQuitGame();
  // Escape would have set gameOver to -1, so 0 shows that the later n was the key that counted.
  EXPECT_EQ(gs.gameOver, 0);
}

TEST(QuitQuestion, IsNotAskedOnceTheGameIsOver) {
  // The script holds an Escape, so a question asked by mistake would still get an answer, and the
  // texts and tones would then give it away.
  PictureUp rig("wait 3\nkey esc\n");
  gs.soundOn = -1;
  gs.gameOver = -1;
  confirmQuitGame();
  EXPECT_TRUE(rig.trace.texts.empty());
  EXPECT_TRUE(rig.trace.tones.empty());
  EXPECT_TRUE(pictureShown());
}

TEST(Prompt, FillsTheBoxAndWritesBothWords) {
  PictureUp rig("wait 3\nclick\n");
  showPrompt(" adjust ");
  // Both corners belong to the box, which spans columns 214 to 312 and rows 160 to 194; the pixels
  // one column to either side must not have its colour.
  EXPECT_EQ(Rig::pixel(214, 160), kPromptColour);
  EXPECT_EQ(Rig::pixel(312, 194), kPromptColour);
  EXPECT_NE(Rig::pixel(213, 160), kPromptColour);
  EXPECT_NE(Rig::pixel(313, 194), kPromptColour);
  // The caller's word is written as given, with its spaces, nine rows below the fixed one.
  const std::vector<TracedText> expected = {{168, 30, 15, "Click to"}, {177, 30, 15, " adjust "}};
  EXPECT_EQ(rig.trace.texts, expected);
}

}  // namespace
