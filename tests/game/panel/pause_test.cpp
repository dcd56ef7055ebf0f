// The pause screen: its Sound and CAM switches, the two-click Close Game,
// Escape, and resuming from the corner of the button area.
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

// Runs pauseGame on a simulated machine whose mouse and keys follow a script, then compares tones,
// texts, pixels, pointer and game state with what each story calls for. Every script has to bring
// the pause to an end itself, by reaching the resume corner, by confirming Close Game or by
// answering the quit question. Flags in gs are -1 for on and 0 for off. A game that goes on is
// checked by expectResumed, while one that ends leaves gameOver at -1.
constexpr int kTrackColour = 9;
// Closing the game clears the track from 18 rows below this value, so with 40 the first cleared
// row is 58.
constexpr int kMarkerPos = 40;

// A game in play: a picture (also in imageBuffer), the track column painted,
// the pointer shown in the picture; then the script.
class GameInPlay : public Rig {
 public:
  explicit GameInPlay(const std::string& script) : Rig({.script = script}) {
    putTestPicture();
    fillBox(303, 18, 312, 152, kTrackColour);
    gs.markerPos = kMarkerPos;
    mouseLimitX(12, 410);
    mouseLimitY(5, 154);
    // Play starts with the pointer in the corner that pauses. expectResumed wants it one row
    // higher, at 153, so a pause that leaves the pointer alone fails.
    mouseSetPosition(410, 154);
    mouseShow();
  }
};


// Resuming puts everything back for play.
void expectResumed() {
  // The limits and the lens shape belong to play and not to the pause screen, so they are checked
  // along with the picture and the position.
  EXPECT_EQ(gs.gameOver, 0);
  EXPECT_TRUE(pictureShown());
  const machine::PointerView p = machine::pointer();
  EXPECT_EQ(p.x, 410);
  EXPECT_EQ(p.y, 153);  // one row above the corner that pauses
  EXPECT_EQ(p.xMin, 12);
  EXPECT_EQ(p.xMax, 410);
  EXPECT_EQ(p.yMin, 5);
  EXPECT_EQ(p.yMax, 154);
  EXPECT_TRUE(pointerShapeIs(setLensPointer));
}

// Reaching the corner of the button area is enough to resume; no click is needed. The wait gives
// whatever the script did before time to be handled.
constexpr const char* kResume = "wait 3\nmove 434 161\n";

// The Sound switch is heard both ways, even when it has just turned sound off, while CAM is heard
// only if sound is on. Switching on gives 2200 Hz and mark colour 3, switching off 1500 Hz and
// colour 8.
TEST(Pause, SwitchesSoundAndCamWithTheirTonesAndMarks) {
  struct Case {
    const char* story;
    int16_t soundOn, camOn;
    const char* clicks;
    std::vector<TracedTone> tones;
    int16_t soundAfter, camAfter;
    int soundMark, camMark;  // colour of the on-marks afterwards; -1: untouched
  };
  const Case cases[] = {
      {"switching sound off sounds 1500 Hz", -1, 0, "click 450 165\n", {{1500, 1}}, 0, 0, 8, -1},
      {"switching sound on sounds 2200 Hz though sound was off", 0, 0, "click 529 170\n",
       {{2200, 1}}, -1, 0, 3, -1},
      {"off and on again: the last tone heard is 2200 Hz", -1, 0,
       "click 450 165\nwait 3\nclick 450 165\n", {{1500, 1}, {2200, 1}}, -1, 0, 3, -1},
      {"with sound off CAM switches on silently", 0, 0, "click 560 165\n", {}, 0, -1, -1, 3},
      {"with sound on CAM switches off with 1500 Hz", -1, -1, "click 598 161\n", {{1500, 1}},
       -1, 0, -1, 8},
      {"with sound on CAM switches on with 2200 Hz", -1, 0, "click 548 170\n", {{2200, 1}}, -1,
       -1, -1, 3},
      {"a press between the switches does nothing", -1, 0, "click 540 165\n", {}, -1, 0, -1, -1},
      {"a press left of the Sound switch does nothing", -1, 0, "click 435 165\n", {}, -1, 0, -1,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    GameInPlay rig(std::string("wait 3\n") + c.clicks + kResume);
    gs.soundOn = c.soundOn;
    gs.camOn = c.camOn;
    // Colour 7 is neither the on nor the off colour of a mark, so a mark that was never redrawn
    // can be told from one redrawn in its old state.
    setPixel(220, 165, 7);
    setPixel(277, 165, 7);
    pauseGame();
    EXPECT_EQ(rig.trace.tones, c.tones);
    EXPECT_EQ(gs.soundOn, c.soundAfter);
    EXPECT_EQ(gs.camOn, c.camAfter);
    EXPECT_EQ(Rig::pixel(220, 165), c.soundMark < 0 ? 7 : c.soundMark);
    EXPECT_EQ(Rig::pixel(277, 165), c.camMark < 0 ? 7 : c.camMark);
    expectResumed();
  }
}

// The first click sounds 2200 and 2400 Hz and changes the text; the confirming click or Escape
// adds no tone. Escape counts as the confirmation here and does not bring up the separate quit
// question.
TEST(Pause, TwoClicksOnCloseGameEndTheGame) {
  struct Case {
    const char* story;
    const char* second;
  };
  const Case cases[] = {
      {"a second click", "click 600 178\n"},
      {"Escape instead of the second click", "key esc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    GameInPlay rig(std::string("wait 3\nclick 436 172\nwait 3\n") + c.second);
    gs.soundOn = -1;
    pauseGame();
    EXPECT_EQ(gs.gameOver, -1);
    EXPECT_EQ(rig.trace.tones, (std::vector<TracedTone>{{2200, 1}, {2400, 1}}));
    // The next two lines index the texts, so the test has to stop here if fewer than two were
    // drawn.
    ASSERT_GE(rig.trace.texts.size(), 2u);
    EXPECT_EQ(rig.trace.texts[0], (TracedText{82, 8, 15, "Game Paused..."}));
    EXPECT_EQ(rig.trace.texts[1], (TracedText{98, 5, 15, "Click again to quit."}));
    EXPECT_FALSE(rig.trace.drew("Do you really"));
    // The picture stays blank; the track is cleared from the marker down to
    // row 149 and no further.
    EXPECT_EQ(Rig::pixel(55, 55), 1);
    // Row 40 + 17 = 57 keeps the track colour and row 58 is the first one blanked; rows 150 to 152
    // at the bottom stay painted.
    EXPECT_EQ(Rig::pixel(303, kMarkerPos + 17), kTrackColour);
    EXPECT_EQ(Rig::pixel(303, kMarkerPos + 18), 1);
    EXPECT_EQ(Rig::pixel(312, 149), 1);
    EXPECT_EQ(Rig::pixel(303, 150), kTrackColour);
    EXPECT_FALSE(machine::pointer().shown);
  }
}

TEST(Pause, AKeyPressedWithTheSecondClickOnCloseGameIsTakenWithIt) {
  // Left waiting, an Escape would greet the home screen as a request to quit.
  GameInPlay rig("wait 3\nclick 436 172\nwait 3\nkey esc\nclick 600 178\n");
  pauseGame();
  EXPECT_EQ(gs.gameOver, -1);
  // The Escape and the click come with no wait between them. An empty answer shows that no key is
  // left over for the next screen.
  EXPECT_EQ(readKey(), "");
}

TEST(Pause, LeavingCloseGamesRowCancelsWithALowTone) {
  // Row 175 belongs to Close Game and row 170 does not, so the move upwards cancels. The pause
  // goes on after that, which is why the script still needs kResume.
  GameInPlay rig(std::string("wait 3\nclick 450 175\nwait 3\nmove 450 170\nwait 3\n") + kResume);
  gs.soundOn = -1;
  pauseGame();
  EXPECT_EQ(rig.trace.tones, (std::vector<TracedTone>{{2200, 1}, {2400, 1}, {150, 1}}));
  EXPECT_TRUE(rig.trace.drew("Click again to quit."));
  expectResumed();
}

TEST(Pause, EscapeAsksWhetherToQuit) {
  struct Case {
    const char* story;
    const char* answer;
    int16_t gameOver;
  };
  const Case cases[] = {
      {"another key goes back to the game with the picture restored", "key n\n", 0},
      {"Escape quits", "key esc\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    // No kResume here: a key other than Escape leads straight back into play and not to the pause
    // screen.
    GameInPlay rig(std::string("wait 3\nkey esc\nwait 3\n") + c.answer);
    pauseGame();
    EXPECT_TRUE(rig.trace.drew("Do you really"));
    EXPECT_EQ(gs.gameOver, c.gameOver);
    if (c.gameOver == 0) expectResumed();
  }
}

TEST(Pause, KeysOtherThanEscapeAreIgnored) {
  // If either key were taken as an answer or a way out, the pause would not last until the move in
  // kResume.
  GameInPlay rig(std::string("wait 3\nkey y\nkey enter\n") + kResume);
  pauseGame();
  EXPECT_FALSE(rig.trace.drew("Do you really"));
  expectResumed();
}

TEST(Pause, APressOnThePauseScreenIsNotJudgedAfterResuming) {
  struct Case {
    const char* story;
    const char* script;
  };
  const Case cases[] = {
      {"a click in the resume corner", "wait 3\nclick 434 161\n"},
      {"a click during the quit question", "wait 3\nkey esc\nwait 3\nclick\nwait 3\nkey n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    GameInPlay rig(c.script);
    pauseGame();
    expectResumed();
    // Starting presses at -1 tells a count of 0 that mousePresses reported from a variable it
    // never filled in.
    int16_t buttons = 0, presses = -1, x = 0, y = 0;
    mousePresses(1, buttons, presses, x, y);
    EXPECT_EQ(presses, 0);
  }
}

}  // namespace
