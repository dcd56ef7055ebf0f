// The books of the running game: the points of a hit, misses per clue, the
// loss of a clue and of a pin, with their sounds and colour flashes.
//
// - Flashes redefine palette entries (31 for the clue text and marker, 1 for
//   the background) instead of redrawing anything.
// - Random colour levels are worked out in double so that they stay inside
//   their stated ranges (a float sum can round up to the next whole level).
// - A lost clue sets lastMarkerPos past the end of its track, so the next
//   pace adjustment always slows down.
#include <cmath>
#include <cstdlib>

#include "panel/panel.h"
#include "platform/platform.h"
#include "play/play.h"
#include "scores/scores.h"
#include "shell/game_state.h"
#include "shell/waits.h"

namespace {

constexpr int16_t kPictureLeft = 7, kPictureTop = 5, kPictureRight = 206, kPictureBottom = 154;
constexpr int16_t kBackground = 1;
constexpr int16_t kClueTextColour = 31;
constexpr int16_t kMarkerLeft = 305, kMarkerRight = 310;
constexpr int16_t kTrackLeft = 303, kTrackRight = 312;
constexpr int16_t kTrackEnd = 152;  // the end mark's top row before screens and clues
constexpr int16_t kPinSpacing = 9;
constexpr int16_t kPinBaseX = 212;
constexpr int16_t kMissesPerClue = 3;

struct Tone {
  int16_t hz, ticks;
};
constexpr Tone kHitTones[] = {{1200, 2}, {1800, 1}, {1200, 2}, {1800, 1}};
constexpr Tone kMissTones[] = {{450, 1}, {225, 1}, {450, 1}, {225, 1}};
constexpr Tone kLossTones[] = {{1600, 1}, {1200, 1}, {900, 1}, {450, 1}, {225, 3}};

constexpr int kHitFlickers = 9;
constexpr int kMissFlashes = 6;

void play(std::span<const Tone> tones) {
  if (gs.soundOn == 0) return;
  for (const Tone& t : tones) speakerTone(t.hz, t.ticks);
}

// floor(random x span + base), drawn now.
int16_t randomLevel(int span, int base) {
  return static_cast<int16_t>(std::floor(double{randomUnit()} * span + base));
}

void setSkillRating() {
  gs.skillRating = static_cast<int16_t>(int32_t{100} * gs.hitCount / (gs.hitCount + gs.missCount));
}

void fillMarker(int16_t colour) {
  fillBox(kMarkerLeft, static_cast<int16_t>(gs.markerPos + 18), kMarkerRight,
          static_cast<int16_t>(gs.markerPos + 28), colour);
}

int16_t endMarkRow() {
  return static_cast<int16_t>(kTrackEnd - 4 * (gs.screenNumber + gs.clueNumber));
}

// The picture blanks, the last pin flashes through the marker colours and
// goes out, then the picture comes back.
void losePin() {
  gs.lastMarkerPos = endMarkRow();
  mouseHide();
  fillBox(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom, kBackground);
  const auto x = static_cast<int16_t>(kPinBaseX + kPinSpacing * gs.pinsLeft);
  for (int16_t c = 9; c <= 15; ++c) {
    const int32_t start = tickCount();
    drawPin(x, c);
    waitTicksFrom(start, 1);
    const int16_t red = randomLevel(20, 43);
    const int16_t green = randomLevel(20, 43);
    setPaletteEntry(kBackground, red, green, 0);
  }
  putBlock(kPictureLeft, kPictureTop, gs.imageBlock());
  setPaletteEntry(kBackground, 6, 15, 9);
  drawPin(x, kBackground);
  --gs.pinsLeft;
  mouseShow();
}

}  // namespace

void drawPin(int16_t x, int16_t colour) {
  drawCircle(x, 186, 2.0f, colour);
  drawCircle(x, 191, 3.0f, colour);
  drawLine(x, 186, x, 191, colour);
}

void registerHit() {
  if (gs.gameOver == -1) return;
  play(kHitTones);
  fillMarker(kClueTextColour);
  for (int i = 0; i < kHitFlickers; ++i) {
    const int16_t red = randomLevel(30, 33);
    const int16_t green = randomLevel(40, 23);
    setPaletteEntry(kClueTextColour, red, green, 0);
    waitOneTick();
  }
  setPaletteEntry(kClueTextColour, 60, 45, 30);

  gs.lastMarkerPos = static_cast<int16_t>(gs.markerPos - 3);
  const int32_t timeBase = 3500 / std::abs(gs.speedLevel - 5);
  ++gs.hitCount;
  setSkillRating();
  // markerPos starts at 18, so the divisor is the steps taken plus one.
  const int32_t speedPoints = timeBase / (gs.markerPos - 17);
  const int32_t triesLeft = kMissesPerClue - gs.clueMisses;
  const int32_t factor = gs.camOn != 0 ? 9 : 10;
  int32_t points = factor * triesLeft * speedPoints / 30;
  if (points < 1) points = 1;

  gs.shownScore = gs.score;
  gs.speedTotal += speedPoints / 4;
  gs.score += points;
  updatePanel(3);
  endClue();
  nextClue();
}

void registerMiss() {
  if (gs.gameOver == -1) return;
  ++gs.clueMisses;
  ++gs.missCount;
  setSkillRating();
  play(kMissTones);
  if (gs.clueMisses == kMissesPerClue) {
    play(kLossTones);
    ++gs.lostClueCount;
    endClue();
    nextClue();
    return;
  }
  for (int i = 0; i < kMissFlashes; ++i) {
    const int32_t start = tickCount();
    const int16_t red = randomLevel(20, 33);
    const int16_t green = randomLevel(20, 33);
    setPaletteEntry(kBackground, red, green, 0);
    waitTicksFrom(start, 1);
  }
  setPaletteEntry(kBackground, 6, 15, 9);
}

void endClue() {
  if (gs.gameOver == -1) return;
  if (gs.clueMisses == kMissesPerClue) losePin();
  fillMarker(kBackground);
  if (gs.pinsLeft == 0) {
    mouseHide();
    endGame();
    return;
  }
  gs.clueMisses = 0;
  const int16_t y = endMarkRow();
  fillBox(kTrackLeft, y, kTrackRight, static_cast<int16_t>(y + 3), gs.markerColour);
}
