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

#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "game/play/rules.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "game/shell/waits.h"

namespace {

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

void fillMarker(int16_t colour) {
  fillBox(kMarkerLeft, static_cast<int16_t>(gs.markerPos + kMarkerTopOffset), kMarkerRight,
          static_cast<int16_t>(gs.markerPos + kMarkerBottomOffset), colour);
}

int16_t endMarkRow() {
  return static_cast<int16_t>(kEndMarkBase - kBandRows * (gs.screenNumber + gs.clueNumber));
}

// The picture blanks, the last pin flashes through the marker colours and
// goes out, then the picture comes back.
void losePin() {
  gs.lastMarkerPos = endMarkRow();
  mouseHide();
  fillBox(kPictureArea, kBackground);
  const int16_t x = pinX(gs.pinsLeft);
  for (int16_t c = kFirstMarkerColour; c <= kStandingPinColour; ++c) {
    const int32_t start = tickCount();
    drawPin(x, c);
    waitTicksFrom(start, 1);
    const int16_t red = randomLevel(20, 43);
    const int16_t green = randomLevel(20, 43);
    setPaletteEntry(kBackground, red, green, 0);
  }
  putBlock(kPictureArea, gs.imageBlock());
  setPaletteEntry(kBackground, kBackgroundAfterFlash);
  drawPin(x, kBackground);
  --gs.pinsLeft;
  mouseShow();
}

}  // namespace

void setSkillRating() {
  gs.skillRating = static_cast<int16_t>(int32_t{100} * gs.hitCount / (gs.hitCount + gs.missCount));
}

void playLossTones() { play(kLossTones); }

void drawPin(int16_t x, int16_t colour) {
  drawCircle(x, kPinHeadY, 2.0f, colour);
  drawCircle(x, kPinFootY, 3.0f, colour);
  drawLine(x, kPinHeadY, x, kPinFootY, colour);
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
  setPaletteEntry(kClueTextColour, kClueTextResting);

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
    playLossTones();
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
  setPaletteEntry(kBackground, kBackgroundAfterFlash);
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
  fillBox(kTrackLeft, y, kTrackRight, static_cast<int16_t>(y + kBandRows - 1), gs.markerColour);
}
