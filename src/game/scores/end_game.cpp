// The end of a game: screen and pin bonuses counted off the track and the
// pins, the adjustment of a completed short game, the announcement and the
// 99999 cap, then the high-score tables.
#include <cmath>
#include <cstdint>
#include <string>

#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "game/play/rules.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "game/shell/waits.h"

namespace {

constexpr int32_t kScoreCap = 99999;
constexpr int16_t kFullLengthScreens = 10;

// The bonuses flash in the prompt's colour; the box is not up meanwhile.
constexpr int16_t kBonusColour = kPromptColour;
constexpr PaletteLevels kFlashResting{60, 45, 30};

constexpr int16_t kBonusRow = 170, kBonusColumn = 8;
constexpr const char* kScreenBonusText = "Screen Bonus!";
constexpr const char* kPinBonusText = " Pin Bonus!";
constexpr const char* kGameOverText = "This game is over...";

constexpr int kFlashes = 9;
constexpr int32_t kBonusTextTicks = 9;  // the screen bonus's text stays off this long

void tone(int16_t hz, int16_t ticks) {
  if (gs.soundOn) speakerTone(hz, ticks);
}

void flash() {
  for (int i = 0; i < kFlashes; ++i) {
    // Red is drawn first.
    const int16_t red = static_cast<int16_t>(std::floor(randomUnit() * 40.0f + 23.0f));
    const int16_t green = static_cast<int16_t>(std::floor(randomUnit() * 40.0f + 23.0f));
    setPaletteEntry(kBonusColour, red, green, 0);
    waitTicks(1);
  }
  setPaletteEntry(kBonusColour, kFlashResting);
}

std::string scoreLine() { return "You scored " + std::to_string(gs.score) + "!"; }

int16_t bandTop(int16_t screen) {
  return static_cast<int16_t>(kScreenBandBase - kBandRows * screen);
}

void addToScore(int32_t points) {
  gs.shownScore = gs.score;
  gs.score += points;
  updatePanel(3);
}

void announceGameOver() {
  drawCentredText(172, kGameOverText, kMessageColour);
  saveBlock(kPromptBox, gs.promptBlock());
  setPromptColour();
  showPrompt("go on...");
  putBlock(kPromptBox, gs.promptBlock());
  drawCentredText(172, kGameOverText, kBackground);
}

// With sound off the blips take no time at all.
void payScreenBonus() {
  if (gs.soundOn) threeBlips();
  drawText(kBonusRow, kBonusColumn, kScreenBonusText, kBonusColour);
  for (int16_t k = gs.screenNumber; k >= 1; --k) {
    fillBox(kTrackLeft, bandTop(k), kTrackRight, static_cast<int16_t>(bandTop(k) + 3),
            kBonusColour);
    flash();
    fillBox(kTrackLeft, bandTop(k), kTrackRight, static_cast<int16_t>(bandTop(k) + 3),
            kBackground);
    addToScore(kScreenBonus);
  }
  const int32_t start = tickCount();
  drawText(kBonusRow, kBonusColumn, kScreenBonusText, kBackground);
  waitTicksFrom(start, kBonusTextTicks);
}

void payPinBonus() {
  if (gs.soundOn) threeBlips();
  drawText(kBonusRow, kBonusColumn, kPinBonusText, kBonusColour);
  for (int16_t k = gs.pinsLeft; k >= 1; --k) {
    const int16_t x = pinX(k);
    drawPin(x, kBonusColour);
    flash();
    drawPin(x, kBackground);
    addToScore(kPinBonus);
  }
  drawText(kBonusRow, kBonusColumn, kPinBonusText, kBackground);
}

void offerAdjustmentToShortGame() {
  if (gs.pinsLeft > 0 && (gs.fourLevelGame == 0 || gs.screenCount < kFullLengthScreens)) {
    offerAdjustment();
  }
}

void congratulate() {
  tone(175, 1);
  tone(350, 1);
  tone(700, 1);
  drawCentredText(167, "Congratulations!", kMessageColour);
  drawCentredText(178, scoreLine(), kMessageColour);
}

// The record's score field has five digits: the player is told, and the
// tables get 99999.
void capScore() {
  if (gs.soundOn) {
    speakerTone(700, 7);
    speakerTone(350, 7);
    speakerTone(175, 7);
    waitTicks(2);
    speakerTone(175, 7);
    speakerTone(350, 7);
    speakerTone(700, 7);
    waitTicks(2);
    threeBlips();
  }
  drawCentredText(167, "*** 100K Scorer! ***", kMessageColour);
  drawCentredText(178, "You broke the scoreboard!", kMessageColour);
  showPrompt("go on...");
  drawCentredText(167, "*** 100K Scorer! ***", kBackground);
  drawCentredText(178, "You broke the scoreboard!", kBackground);

  drawCentredText(162, "Your score of...", kMessageColour);
  drawCentredText(170, " " + std::to_string(gs.score) + " ", kMessageColour);
  gs.score = kScoreCap;
  drawCentredText(178, "Will be recorded as", kMessageColour);
  drawCentredText(186, "99999 in Snap-Hit records", kMessageColour);
}

}  // namespace

// - gameOver is set first so that Escape at the prompts below just ends them.
// - A game lost on its last pin does not count the screen in progress.
// - The bonus path is taken when anything is to be paid or said beyond the
//   score: a counted screen or more than one pin.
void endGame() {
  gs.gameOver = kTrue;
  gs.speedLevel = kFastestPace;  // sets the counter's roll
  tone(700, 7);
  tone(350, 7);
  tone(175, 7);
  fillBox(kTextBox, kBackground);
  if (gs.clueMisses == kMissesPerClue) --gs.screenNumber;
  fillBox(kTrackLeft, kTrackTop, kTrackRight, bandTop(gs.screenNumber), kBackground);

  if (gs.pinsLeft > 1 || gs.screenNumber > 0) {
    announceGameOver();
    if (gs.screenNumber > 0) payScreenBonus();
    if (gs.pinsLeft > 0) payPinBonus();
    offerAdjustmentToShortGame();
    if (gs.score > kScoreCap) {
      capScore();
    } else {
      congratulate();
    }
  } else {
    announceGameOver();
    offerAdjustmentToShortGame();
    if (gs.score > kScoreCap) {
      capScore();
    } else {
      tone(175, 1);
      tone(350, 1);
      tone(700, 1);
      drawCentredText(172, scoreLine(), kMessageColour);
    }
  }

  setPromptColour();
  showPrompt(" exit...");
  recordScore();
}
