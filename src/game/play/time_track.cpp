// The time step: the marker sliding down its track at the current pace, the
// speed rating, the time-out, and the CAM assist pulling the pointer towards
// the asked object.
//
// - The track is free wherever it still has the background colour; the
//   first other row under the marker (an end mark) ends the clue's time.
// - CAM creeps at most 8 pixels per axis per step towards the nearest of the
//   clue's three reference points (the later point wins a tie) and rests as
//   soon as the pointer lies on one of the asked regions.
// - The pointer's cell is looked up in the region map only when it lies on
//   the map; off the map CAM simply keeps pulling.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "machine/platform.h"
#include "game/play/game_screen.h"
#include "game/play/play.h"
#include "game/play/rules.h"
#include "game/shell/game_state.h"

namespace {

constexpr int16_t kCamStartPos = 35;  // CAM waits until the marker has moved 18 rows
constexpr int kCamStride = 8;
constexpr int16_t kTickEvery = 6;

// Reference points are 16-bit values from the game file, so a point far off
// the picture can lie more than 32767 pixels away and its squared distance
// can pass 2^31: both are kept wide enough to compare truthfully.
int32_t roundedDistance(int dx, int dy) {
  const double squared = double(dx) * dx + double(dy) * dy;
  return static_cast<int32_t>(std::nearbyint(std::sqrt(squared)));
}

int stepTowards(int from, int to) {
  const int d = to - from;
  if (std::abs(d) < kCamStride) return to;
  return d > 0 ? from + kCamStride : from - kCamStride;
}

void camAssist() {
  int16_t mx = 0, my = 0, buttons = 0;
  mouseState(mx, my, buttons);
  const int y = pictureY(my);
  const int x = pictureX(mx);
  if (onAskedRegion(x, y)) return;
  const int k = gs.activeClues[gs.currentClue];
  const auto& px = gs.cluePointX[k];
  const auto& py = gs.cluePointY[k];
  int32_t d[3];
  for (int p = 0; p < 3; ++p) d[p] = roundedDistance(px[p] - x, py[p] - y);
  int target = 0;
  if (d[1] > d[0])
    target = d[2] > d[0] ? 0 : 2;
  else
    target = d[2] > d[1] ? 1 : 2;
  const int nx = stepTowards(x, px[target]);
  const int ny = stepTowards(y, py[target]);
  mouseSetPosition(static_cast<int16_t>(mouseXOfPicture(nx)),
                   static_cast<int16_t>(mouseYOfPicture(ny)));
}

void updateSpeedRating() {
  const int pace = std::abs(gs.speedLevel - 5);
  const auto base = static_cast<int32_t>(std::nearbyint(1000.0 / pace));
  int32_t speedNow = base / (gs.markerPos - 17);
  if (speedNow > gs.speedRating) speedNow = gs.speedRating;
  const int32_t v = (gs.speedTotal + speedNow) / (gs.lostClueCount + gs.hitCount + 1);
  gs.speedRating = static_cast<int16_t>(v > 100 ? 100 : (v < 0 ? 0 : v));
}

void timeOut() {
  playLossTones();
  ++gs.lostClueCount;
  // A timed-out clue counts three misses in all, whatever was missed before.
  gs.missCount = static_cast<int16_t>(gs.missCount - gs.clueMisses + kMissesPerClue);
  setSkillRating();
  gs.clueMisses = kMissesPerClue;
  endClue();
  nextClue();
}

}  // namespace

void timeStep() {
  if (gs.gameOver == -1) return;
  gs.lastStepTick = tickCount();
  if (gs.markerPos > kCamStartPos && gs.camOn != 0) camAssist();

  ++gs.stepTickCount;
  if (!(std::abs(gs.speedLevel - 5) < gs.stepTickCount)) return;
  gs.stepTickCount = 1;

  if (gs.markerPos % kTickEvery == 0 && gs.soundOn != 0)
    speakerTone(static_cast<int16_t>(20 * gs.markerPos + 5000), 1);

  updateSpeedRating();

  // The row just below the marker decides whether it may move on.
  const auto below = static_cast<int16_t>(gs.markerPos + kMarkerBottomOffset + 1);
  if (readPixel(kMarkerLeft, below) == kBackground) {
    const auto top = static_cast<int16_t>(gs.markerPos + kMarkerTopOffset);
    fillBox(kMarkerLeft, top, kMarkerRight, top, kBackground);
    ++gs.markerPos;
    fillBox(kMarkerLeft, below, kMarkerRight, below, gs.markerColour);
    return;
  }
  timeOut();
}
