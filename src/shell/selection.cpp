// The home screen: the game list with its arrows and scroll track, the Sound
// and CAM switches, and the buttons that lead to every other screen.
//
// - Every click is judged by the place of the last press since the previous
//   poll; keys typed together with a click are dropped, so an Escape that
//   arrives with a click does not ask to quit.
// - The arrows repeat every 7 ticks while the left button alone stays held
//   on them; they poll mouseState for that, not the press counter.
// - The track jump puts its thumb at the clicked row rather than where the
//   highlight's own position would put it.
#include "data/data.h"
#include "platform/platform.h"
#include "play/play.h"
#include "scores/scores.h"
#include "shell/game_state.h"
#include "shell/keys.h"
#include "shell/panel_frame.h"
#include "shell/shell.h"
#include "shell/waits.h"

namespace {

constexpr int16_t kVisibleRows = 7;
constexpr int16_t kRepeatTicks = 6;  // the arrow repeats once t0 + 6 has passed

struct Area {
  int16_t xMin, xMax, yMin, yMax;  // mouse units for x, pixels for y, inclusive
  bool contains(int16_t x, int16_t y) const {
    return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
  }
};
constexpr Area kUpArrow{465, 481, 74, 81};
constexpr Area kTrack{465, 481, 82, 126};
constexpr Area kDownArrow{465, 481, 127, 134};
constexpr Area kList{155, 463, 74, 134};
constexpr Area kSoundSwitch{184, 264, 148, 157};
constexpr Area kCamSwitch{370, 447, 148, 157};
constexpr Area kPlayButton{141, 205, 163, 176};
constexpr Area kHighScoreButton{227, 313, 163, 176};
constexpr Area kMainScreenButton{323, 409, 163, 176};
constexpr Area kQuitButton{427, 491, 163, 176};

// Drawing places (pixels).
constexpr int16_t kListLeft = 80, kListTop = 73, kListRight = 233, kListBottom = 135;
constexpr int16_t kTrackLeft = 236, kTrackRight = 240, kTrackTop = 82, kTrackBottom = 126;
constexpr int16_t kTrackColour = 3, kThumbColour = 5;
constexpr int16_t kThumbBase = 81, kTrackSpan = 45;
constexpr int16_t kListFirstRow = 75, kListRowStep = 9;
constexpr int16_t kSelectedColumn = 11, kTitleColumn = 12;
constexpr int16_t kSelectedColour = 5, kUnselectedColour = 3, kRubOutColour = 1;

constexpr int16_t kLightOn = 2, kLightOff = 1;
constexpr int16_t kLightTop = 149, kLightBottom = 156;
constexpr int16_t kSoundLightLeft = 94, kSoundLightRight = 96;
constexpr int16_t kCamLightLeft = 187, kCamLightRight = 189;
constexpr int16_t kOffTone = 1500, kOnTone = 2200, kSwitchToneTicks = 1;

void drawTrackAndThumb() {
  fillBox(kTrackLeft, kTrackTop, kTrackRight, kTrackBottom, kTrackColour);
  if (gs.gameCount <= 0) return;  // no list, no thumb (and no division by zero)
  const int16_t t =
      static_cast<int16_t>(gs.selectedGame * kTrackSpan / gs.gameCount + kThumbBase);
  drawLine(kTrackLeft, t, kTrackRight, t, kThumbColour);
}

void redrawList() {
  mouseHide();
  fillBox(kListLeft, kListTop, kListRight, kListBottom, kRubOutColour);
  drawGameListRows();
  drawTrackAndThumb();
  loadGameInfo();
  mouseShow();
}

// Holds while the left button alone stays down on the arrow and the
// repeat time has not run out; true when it ran out with the button held.
bool heldForRepeat(const Area& arrow, int32_t t0) {
  int16_t x = 0, y = 0, buttons = 0;
  for (;;) {
    mouseState(x, y, buttons);
    if (!arrow.contains(x, y) || buttons != kLeftButtonMask) return false;
    if (ticksPassed(tickCount(), t0, kRepeatTicks)) return true;
  }
}

void upArrow() {
  for (;;) {
    if (!(gs.selectedGame > gs.listTop || (gs.selectedGame == gs.listTop && gs.listTop > 1)))
      return;
    const int32_t t0 = tickCount();
    if (gs.selectedGame == gs.listTop) {
      --gs.listTop;
      gs.selectedGame = gs.listTop;
    } else {
      --gs.selectedGame;
    }
    redrawList();
    if (!heldForRepeat(kUpArrow, t0)) return;
  }
}

void downArrow() {
  const int16_t lastRow = kVisibleRows - 1;
  for (;;) {
    if (!(gs.selectedGame < gs.gameCount && gs.selectedGame <= gs.listTop + lastRow)) return;
    const int32_t t0 = tickCount();
    if (gs.selectedGame == gs.listTop + lastRow) {
      ++gs.listTop;
      gs.selectedGame = static_cast<int16_t>(gs.listTop + lastRow);
    } else {
      ++gs.selectedGame;
    }
    redrawList();
    if (!heldForRepeat(kDownArrow, t0)) return;
  }
}

// The list restarts at the entry under the click, highlighted on its top row.
void trackJump() {
  int16_t e = static_cast<int16_t>((gs.mouseY - kThumbBase) * gs.gameCount / kTrackSpan);
  if (e == 0) e = 1;
  if (gs.listTop == e && gs.selectedGame == e) return;
  mouseHide();
  gs.listTop = e;
  gs.selectedGame = e;
  fillBox(kListLeft, kListTop, kListRight, kListBottom, kRubOutColour);
  drawGameListRows();
  fillBox(kTrackLeft, kTrackTop, kTrackRight, kTrackBottom, kTrackColour);
  drawLine(kTrackLeft, gs.mouseY, kTrackRight, gs.mouseY, kThumbColour);
  loadGameInfo();
  mouseShow();
}

int16_t listRowY(int16_t entry) {
  return static_cast<int16_t>(kListFirstRow + kListRowStep * (entry - gs.listTop));
}

void listClick() {
  // Truncation towards zero: the row band starts one pixel above row 1.
  const int16_t r = static_cast<int16_t>((gs.mouseY - kListFirstRow) / kListRowStep + 1);
  const int16_t e = static_cast<int16_t>(gs.listTop + r - 1);
  if (e == gs.selectedGame || e > gs.gameCount) return;
  mouseHide();
  const int16_t oldY = listRowY(gs.selectedGame);
  drawText(oldY, kSelectedColumn, "*" + catalogueTitle(gs.selectedGame), kRubOutColour);
  drawText(oldY, kTitleColumn, catalogueTitle(gs.selectedGame), kUnselectedColour);
  gs.selectedGame = e;
  const int16_t newY = listRowY(e);
  drawText(newY, kTitleColumn, catalogueTitle(e), kRubOutColour);
  drawText(newY, kSelectedColumn, "*" + catalogueTitle(e), kSelectedColour);
  drawTrackAndThumb();
  loadGameInfo();
  mouseShow();
}

// Turning sound off is acknowledged even though sound is now off.
void soundSwitch() {
  mouseHide();
  int16_t light;
  if (gs.soundOn) {
    speakerTone(kOffTone, kSwitchToneTicks);
    gs.soundOn = 0;
    light = kLightOff;
  } else {
    speakerTone(kOnTone, kSwitchToneTicks);
    gs.soundOn = -1;
    light = kLightOn;
  }
  fillBox(kSoundLightLeft, kLightTop, kSoundLightRight, kLightBottom, light);
  mouseShow();
}

void camSwitch() {
  mouseHide();
  int16_t light;
  if (gs.camOn) {
    if (gs.soundOn) speakerTone(kOffTone, kSwitchToneTicks);
    gs.camOn = 0;
    light = kLightOff;
  } else {
    if (gs.soundOn) speakerTone(kOnTone, kSwitchToneTicks);
    gs.camOn = -1;
    light = kLightOn;
  }
  fillBox(kCamLightLeft, kLightTop, kCamLightRight, kLightBottom, light);
  mouseShow();
}

void playButton() {
  mouseHide();
  playGame();
  drawSelectionScreen();
  drawTrackAndThumb();
  mouseShow();
}

void runPanel(void (*panel)()) {
  mouseHide();
  panel();
  mouseShow();
}

void clickAction(int16_t x, int16_t y) {
  if (kUpArrow.contains(x, y)) upArrow();
  else if (kTrack.contains(x, y)) trackJump();
  else if (kDownArrow.contains(x, y)) downArrow();
  else if (kList.contains(x, y)) listClick();
  else if (kSoundSwitch.contains(x, y)) soundSwitch();
  else if (kCamSwitch.contains(x, y)) camSwitch();
  else if (kPlayButton.contains(x, y)) playButton();
  else if (kHighScoreButton.contains(x, y)) runPanel(showHighScores);
  else if (kMainScreenButton.contains(x, y)) runPanel(showInformationPages);
  else if (kQuitButton.contains(x, y)) runPanel(confirmQuit);
}

}  // namespace

void gameSelectionScreen() {
  drawSelectionScreen();
  drawTrackAndThumb();
  for (;;) {
    mouseShow();
    for (;;) {
      std::string key = readKey();
      int16_t down = 0, presses = 0;
      mousePresses(kLeftButton, down, presses, gs.mouseX, gs.mouseY);
      if (presses > 0) {
        clickAction(gs.mouseX, gs.mouseY);
        flushKeys();
        key.clear();
      }
      if (key == kEscape) break;
    }
    mouseHide();
    confirmQuit();
  }
}
