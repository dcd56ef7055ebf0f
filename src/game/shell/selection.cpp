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
#include "game/data/data.h"
#include "machine/platform.h"
#include "game/play/play.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "game/shell/home_screen.h"
#include "game/shell/keys.h"
#include "game/shell/panel_frame.h"
#include "game/shell/shell.h"
#include "game/shell/waits.h"

namespace {

constexpr int16_t kRepeatTicks = 6;  // the arrow repeats once t0 + 6 has passed
constexpr int16_t kOffTone = 1500, kOnTone = 2200, kSwitchToneTicks = 1;

void drawTrackAndThumb() {
  fillBox(kScrollTrack, kTrackColour);
  if (gs.gameCount <= 0) return;  // no list, no thumb (and no division by zero)
  const int16_t t =
      static_cast<int16_t>(gs.selectedGame * kThumbSpan / gs.gameCount + kThumbBase);
  drawLine(kScrollTrack.left, t, kScrollTrack.right, t, kThumbColour);
}

void redrawList() {
  mouseHide();
  fillBox(kListArea, kHomeBackground);
  drawGameListRows();
  drawTrackAndThumb();
  loadGameInfo();
  mouseShow();
}

// Holds while the left button alone stays down on the arrow and the
// repeat time has not run out; true when it ran out with the button held.
bool heldForRepeat(const MouseArea& arrow, int32_t t0) {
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
    if (!heldForRepeat(kHomeHot.upArrow, t0)) return;
  }
}

void downArrow() {
  const int16_t lastRow = kListRows - 1;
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
    if (!heldForRepeat(kHomeHot.downArrow, t0)) return;
  }
}

// The list restarts at the entry under the click, highlighted on its top row.
void trackJump() {
  int16_t e = static_cast<int16_t>((gs.mouseY - kThumbBase) * gs.gameCount / kThumbSpan);
  if (e == 0) e = 1;
  if (gs.listTop == e && gs.selectedGame == e) return;
  mouseHide();
  gs.listTop = e;
  gs.selectedGame = e;
  fillBox(kListArea, kHomeBackground);
  drawGameListRows();
  fillBox(kScrollTrack, kTrackColour);
  drawLine(kScrollTrack.left, gs.mouseY, kScrollTrack.right, gs.mouseY, kThumbColour);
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
  drawText(oldY, kSelectedColumn, "*" + catalogueTitle(gs.selectedGame), kHomeBackground);
  drawText(oldY, kTitleColumn, catalogueTitle(gs.selectedGame), kTitleColour);
  gs.selectedGame = e;
  const int16_t newY = listRowY(e);
  drawText(newY, kTitleColumn, catalogueTitle(e), kHomeBackground);
  drawText(newY, kSelectedColumn, "*" + catalogueTitle(e), kSelectedTitleColour);
  drawTrackAndThumb();
  loadGameInfo();
  mouseShow();
}

// `heard`: whether the switch's tone sounds, decided before it flips.
void flipSwitch(int16_t& on, const ScreenBox& light, bool heard) {
  mouseHide();
  int16_t colour;
  if (on) {
    if (heard) speakerTone(kOffTone, kSwitchToneTicks);
    on = 0;
    colour = kLightOffColour;
  } else {
    if (heard) speakerTone(kOnTone, kSwitchToneTicks);
    on = -1;
    colour = kLightOnColour;
  }
  fillBox(light, colour);
  mouseShow();
}

// Switching sound on is acknowledged even though sound was off.
void soundSwitch() { flipSwitch(gs.soundOn, kSoundLight, true); }
void camSwitch() { flipSwitch(gs.camOn, kCamLight, gs.soundOn != 0); }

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
  if (kHomeHot.upArrow.contains(x, y)) upArrow();
  else if (kHomeHot.scrollTrack.contains(x, y)) trackJump();
  else if (kHomeHot.downArrow.contains(x, y)) downArrow();
  else if (kHomeHot.list.contains(x, y)) listClick();
  else if (kHomeHot.soundSwitch.contains(x, y)) soundSwitch();
  else if (kHomeHot.camSwitch.contains(x, y)) camSwitch();
  else if (kHomeHot.playButton.contains(x, y)) playButton();
  else if (kHomeHot.highScoreButton.contains(x, y)) runPanel(showHighScores);
  else if (kHomeHot.mainScreenButton.contains(x, y)) runPanel(showInformationPages);
  else if (kHomeHot.quitButton.contains(x, y)) runPanel(confirmQuit);
}

}  // namespace

void gameSelectionScreen() {
  drawSelectionScreen();
  drawTrackAndThumb();
  for (;;) {
    mouseShow();
    for (;;) {
      auto [key, pressed] = readKeyAndPress();
      if (pressed) {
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
