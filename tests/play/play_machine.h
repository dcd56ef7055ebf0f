// A small simulated PC for calling game-play procedures one at a time: a
// virtual tick clock that moves on a little at every platform call and by a
// tone's length in a tone, timed input events, and a fresh game state.
//
// - Input is fed at virtual times (at(t, ...)), or at once before a call.
// - A run that never ends (a wait nobody answers) stops with ProgramExit
//   once the clock passes `limit`, so a faulty procedure fails its test
//   instead of hanging it.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "support/recording_trace.h"
#include "shell/game_state.h"
#include "support/fixtures.h"
#include "support/machine_setup.h"

class PlayMachine final : public Backend {
 public:
  static constexpr double kQuantum = 1.0 / 128;  // virtual ticks per platform call
  static constexpr int kTimedOut = 99;

  double now = 1000;      // the game reads nothing into an early zero
  double limit = 200000;  // ticks
  RecordingTrace trace;

  PlayMachine() { switchOn(*this); }
  ~PlayMachine() override { setBackend(nullptr); }

  // Runs `action` once the clock has reached `tick`.
  void at(double tick, std::function<void()> action) { events_.emplace(tick, std::move(action)); }
  // The same every `period` ticks from `first` on, `count` times.
  void every(double first, double period, int count, const std::function<void()>& action) {
    for (int i = 0; i < count; ++i) at(first + i * period, action);
  }

  // Input as the driver would see it, in mouse units.
  static void pointAt(int mx, int my) { machine::feedPointerPosition(mx, my); }
  static void click(int mx, int my) {
    machine::feedPointerPosition(mx, my);
    machine::feedButton(1, true);
    machine::feedButton(1, false);
  }
  // A click that the game reads as picture point (px, py).
  static void clickPicture(int px, int py) { click(fixtures::mouseX(px), fixtures::mouseY(py)); }
  static void key(const std::string& k) { machine::feedKey(k); }

  static int pixel(int x, int y) { return screenPixel(x, y); }
  static std::array<uint8_t, 3> levels(int index) { return machine::paletteLevels()[index]; }

  bool hasMouse() override { return true; }
  void poll() override {
    now += kQuantum;
    fire();
  }
  int32_t ticks() override { return static_cast<int32_t>(std::floor(now)); }
  double preciseTicks() override { return now; }
  void tone(int, int ticks) override {
    now += ticks;
    fire();
  }

 private:
  std::multimap<double, std::function<void()>> events_;  // by due time
  bool firing_ = false;

  void fire() {
    if (now > limit) throw ProgramExit{kTimedOut};
    if (firing_) return;
    firing_ = true;
    while (!events_.empty() && events_.begin()->first <= now) {
      auto action = std::move(events_.begin()->second);
      events_.erase(events_.begin());
      action();
    }
    firing_ = false;
  }
};

// The playable overlay with corner pixels that show where the panel
// picture lands.
inline OverlaySource playableOverlay() {
  OverlaySource o = fixtures::playableOverlay();
  o.panel[0] = 7;
  o.panel[149 * 100 + 99] = 5;
  o.panel[149 * 100 + 98] = 4;
  return o;
}

// A played screen in the game state, without any file: the six boxes of the
// tiny fixture game (box k is region k and clue k), its picture in
// imageBuffer, all six clues active on level 0, screen 1, the first game's
// play fields as playGame leaves them before the first clue.
inline void setUpBoxScreen(int16_t screen = 1) {
  const ScreenSource s = fixtures::tinyScreen(screen);
  gs.regionMap = s.regionMap;
  for (int k = 0; k < 76; ++k) {
    gs.clueMask[k] = s.clueMask[k];
    gs.cluePointX[k] = s.pointX[k];
    gs.cluePointY[k] = s.pointY[k];
    for (int level = 0; level < 4; ++level) gs.clueText[level][k] = s.clueText[k][level];
  }
  gs.imageBuffer[1] = 200 * 8;
  gs.imageBuffer[2] = 150;
  auto block = gs.imageBlock();
  for (int i = 0; i < 200 * 150; ++i) block[4 + i] = s.picture[i];
  gs.activeClueCount = fixtures::kBoxCount;
  for (int k = 0; k < fixtures::kBoxCount; ++k) gs.activeClues[k] = static_cast<int16_t>(k);
  gs.screenNumber = screen;
  gs.screenCount = 3;
  gs.level = 0;
  gs.fourLevelGame = -1;
  gs.cluesPerLevel = 5;
  gs.pinsLeft = 3;
  gs.speedLevel = 2;
  gs.stepTickCount = 1;
  gs.soundOn = -1;
  gs.gameOver = 0;
  gs.markerColour = 9;
  // The track free from row 18 to 148, with the frame's end band at 149.
  fillBox(303, 18, 312, 148, 1);
  fillBox(303, 149, 312, 149, 2);
  seedRandom(7);
}

// The pixel at screen (x, y) as promptBoxSave holds the prompt box
// (214,160)-(312,194): 99 pixels a row after the block's two words.
inline int savedPromptPixel(int x, int y) { return gs.promptBlock()[4 + (y - 160) * 99 + (x - 214)]; }

// Asks clue `k` (a box) as if nextClue had picked it: marker at the top.
inline void askClue(int16_t k, int16_t clueNumber = 1) {
  gs.currentClue = k;
  gs.clueNumber = clueNumber;
  gs.markerPos = 18;
  fillBox(305, 36, 310, 46, gs.markerColour);
  gs.lastStepTick = tickCount();
}
