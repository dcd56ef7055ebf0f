// The time step: the marker on its track, its ticking, the speed rating,
// the time-out and the CAM assist.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/play/play.h"
#include "box_screen.h"

namespace {

void startClue(int16_t pace) {
  setUpBoxScreen();
  askClue(0);
  gs.speedLevel = pace;
  gs.stepTickCount = 1;
}

TEST(TimeTrack, TheMarkerTicksOnItsFirstStepAndEverySixthRowWithARisingPitch) {
  Rig m(kPlaying);
  startClue(4);
  for (int i = 0; i < 19; ++i) timeStep();
  EXPECT_EQ(gs.markerPos, 37);
  EXPECT_EQ(m.trace.tones,
            (std::vector<TracedTone>{{5360, 1}, {5480, 1}, {5600, 1}, {5720, 1}}));
}

TEST(TimeTrack, TheMarkerTicksSilentlyWithSoundOff) {
  Rig m(kPlaying);
  startClue(4);
  gs.soundOn = 0;
  for (int i = 0; i < 19; ++i) timeStep();
  EXPECT_EQ(gs.markerPos, 37);
  EXPECT_TRUE(m.trace.tones.empty());
}

struct PaceCase {
  int16_t pace;
  int16_t rowsIn12Steps;
};

TEST(TimeTrack, ThePaceSetsHowManyTimeStepsMakeOneMarkerStep) {
  for (const PaceCase c : {PaceCase{4, 12}, PaceCase{3, 6}, PaceCase{2, 4}, PaceCase{1, 3}}) {
    SCOPED_TRACE(c.pace);
    Rig m(kPlaying);
    startClue(c.pace);
    for (int i = 0; i < 12; ++i) timeStep();
    EXPECT_EQ(gs.markerPos, 18 + c.rowsIn12Steps);
  }
}

TEST(TimeTrack, TheMarkerSlidesOneRowAStepOnTheScreen) {
  Rig m(kPlaying);
  startClue(4);
  gs.markerColour = 11;
  fillBox(305, 36, 310, 46, 11);
  timeStep();
  EXPECT_EQ(m.pixel(305, 36), 1);
  EXPECT_EQ(m.pixel(310, 37), 11);
  EXPECT_EQ(m.pixel(310, 47), 11);
  EXPECT_EQ(m.pixel(305, 48), 1);
  EXPECT_EQ(m.pixel(304, 47), 1);  // the track edges stay clear
  EXPECT_EQ(m.pixel(311, 47), 1);
}

TEST(TimeTrack, AfterAFirstHitTheSpeedRatingClimbsTowardsItsShareAndFallsWithTheMarker) {
  Rig m(kPlaying);
  startClue(4);
  gs.speedTotal = 39;
  gs.hitCount = 1;
  std::vector<int16_t> ratings;
  for (int i = 0; i < 7; ++i) {
    timeStep();
    ratings.push_back(gs.speedRating);
  }
  EXPECT_EQ(ratings, (std::vector<int16_t>{19, 29, 34, 36, 37, 38, 38}));
  for (int i = 0; i < 60; ++i) timeStep();
  EXPECT_LT(gs.speedRating, 38);
  EXPECT_EQ(gs.speedRating, (39 + 1000 / (gs.markerPos - 1 - 17)) / 2);
}

TEST(TimeTrack, TheSpeedRatingNeverGoesPastOneHundred) {
  Rig m(kPlaying);
  startClue(4);
  gs.speedTotal = 875;  // one hit at once at pace 4
  gs.hitCount = 1;
  timeStep();
  EXPECT_EQ(gs.speedRating, 100);
  timeStep();  // now speedNow may be 100: (875 + 100) / 2 still caps
  EXPECT_EQ(gs.speedRating, 100);
}

TEST(TimeTrack, UntilTheFirstHitTheSpeedRatingStaysZero) {
  Rig m(kPlaying);
  startClue(4);
  for (int i = 0; i < 30; ++i) timeStep();
  EXPECT_EQ(gs.speedRating, 0);
}

// One earlier hit and two misses on earlier clues; then this clue's misses.
struct TimeOutCase {
  const char* story;
  int16_t missesBefore;
};

TEST(TimeTrack, ATimedOutClueCountsThreeMissesInAllAndCostsAPin) {
  for (const TimeOutCase c : {TimeOutCase{"no miss on this clue", 0},
                              TimeOutCase{"one miss on this clue", 1},
                              TimeOutCase{"two misses on this clue", 2}}) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    startClue(4);
    gs.hitCount = 1;
    gs.clueMisses = c.missesBefore;
    gs.missCount = static_cast<int16_t>(2 + c.missesBefore);
    // The marker's last free row: its bottom at 148, the frame's band below.
    gs.markerPos = 120;
    timeStep();
    EXPECT_EQ(m.trace.tones, (std::vector<TracedTone>{
                                 {7400, 1}, {1600, 1}, {1200, 1}, {900, 1}, {450, 1}, {225, 3}}));
    EXPECT_EQ(gs.missCount, 2 + 3);
    EXPECT_EQ(gs.skillRating, 100 * 1 / (1 + 5));
    EXPECT_EQ(gs.lostClueCount, 1);
    EXPECT_EQ(gs.pinsLeft, 2);
    EXPECT_EQ(gs.clueNumber, 2);
    EXPECT_EQ(gs.markerPos, 18);
    EXPECT_EQ(m.pixel(305, 148), 1);  // the old marker is gone
  }
}

TEST(TimeTrack, TheTrackEndsAtTheFirstRowThatIsNotBackground) {
  Rig m(kPlaying);
  startClue(4);
  gs.soundOn = 0;
  fillBox(303, 60, 312, 63, 12);  // an end mark
  int steps = 0;
  while (gs.clueNumber == 1 && steps < 100) {
    timeStep();
    ++steps;
  }
  EXPECT_EQ(steps, 60 - 47 + 1);  // the marker's bottom reached row 59, then time ran out
  EXPECT_EQ(gs.lostClueCount, 1);
}

// CAM with the pointer on the background at picture (100, 100), clue 0's
// three points moved to the places each case gives.
struct CamCase {
  const char* story;
  int16_t markerPos;
  int16_t pointX[3], pointY[3];
  int expectX, expectY;  // picture coordinates after one step
};

constexpr CamCase kCamCases[] = {
    {"a point 5 pixels right: onto its column at once", 36, {105, 190, 190}, {100, 10, 10}, 105, 100},
    {"20 right and 3 down: 8 across, onto the row", 36, {120, 190, 190}, {103, 10, 10}, 108, 103},
    {"20 left and 20 up", 36, {80, 190, 190}, {80, 10, 10}, 92, 92},
    {"the nearest point is the second", 36, {190, 100, 10}, {10, 90, 140}, 100, 92},
    {"the nearest point is the third", 36, {190, 10, 96}, {10, 140, 100}, 96, 100},
    {"equal distances: the later point wins", 36, {110, 90, 100}, {100, 100, 110}, 100, 108},
    {"the first two tie nearest: the second wins", 36, {110, 90, 150}, {100, 100, 149}, 92, 100},
    {"the marker has moved only 17 rows", 35, {120, 190, 190}, {100, 10, 10}, 100, 100},
    // Reference points come from the game file as any 16-bit values.
    {"far points more than 32767 away lose to a near one", 36, {-32768, 110, -32768},
     {100, 100, 100}, 108, 100},
    {"far points whose squared distance passes 2^31 lose to a near one", 36,
     {-32768, 110, -32768}, {-32768, 100, -32768}, 108, 100},
};

TEST(CamAssist, ThePointerCreepsTowardsTheNearestReferencePoint) {
  for (const CamCase& c : kCamCases) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    startClue(1);  // no marker step in the first time steps
    gs.stepTickCount = 0;
    gs.camOn = -1;
    gs.markerPos = c.markerPos;
    for (int p = 0; p < 3; ++p) {
      gs.cluePointX[0][p] = c.pointX[p];
      gs.cluePointY[0][p] = c.pointY[p];
    }
    mouseLimitX(12, 410);
    mouseLimitY(5, 154);
    mouseSetPosition(2 * 100 + 13, 100 + 5);
    gs.mouseX = gs.mouseY = 3;
    timeStep();
    const auto p = machine::pointer();
    EXPECT_EQ(p.x, 2 * c.expectX + 13);
    EXPECT_EQ(p.y, c.expectY + 5);
    EXPECT_EQ(gs.mouseX, 3);  // the game's own pointer fields are left alone
    EXPECT_EQ(gs.mouseY, 3);
  }
}

struct OffMapCase {
  const char* story;
  int mouseX, mouseY;  // the driver's range is the whole screen here
  int expectMouseX, expectMouseY;
};

// Off the region map there is nothing to look up: CAM just pulls towards
// the nearest of clue 0's points (20,20), (39,39), (59,59).
constexpr OffMapCase kOffMap[] = {
    {"left of and above the picture: towards (20,20)", 0, 0, 2 * (-6 + 8) + 13, (-5 + 8) + 5},
    {"right of the picture: towards (59,59)", 2 * 256, 40 + 5, 2 * (250 - 8) + 13, (40 + 8) + 5},
    {"below the picture: towards (59,59)", 2 * 45 + 1, 190, 2 * (39 + 8) + 13, (185 - 8) + 5},
};

TEST(CamAssist, APointerOffThePictureIsPulledBackWithoutLookingOutsideTheMap) {
  for (const OffMapCase& c : kOffMap) {
    SCOPED_TRACE(c.story);
    Rig m(kPlaying);
    startClue(1);
    gs.stepTickCount = 0;
    gs.camOn = -1;
    gs.markerPos = 40;
    mouseSetPosition(static_cast<int16_t>(c.mouseX), static_cast<int16_t>(c.mouseY));
    timeStep();
    EXPECT_EQ(machine::pointer().x, c.expectMouseX);
    EXPECT_EQ(machine::pointer().y, c.expectMouseY);
  }
}

TEST(CamAssist, CamBringsThePointerOntoTheObjectAndLeavesItThere) {
  Rig m(kPlaying);
  startClue(4);
  gs.soundOn = 0;
  gs.camOn = -1;
  gs.markerPos = 36;
  fillBox(303, 18, 312, 148, 1);
  mouseLimitX(12, 410);
  mouseLimitY(5, 154);
  mouseSetPosition(2 * 190 + 13, 140 + 5);
  auto pictureX = [] { return machine::pointer().x / 2 - 6; };
  auto pictureY = [] { return machine::pointer().y - 5; };
  const fixtures::Box box = fixtures::tinyBox(0);
  auto onBox = [&] {
    return pictureX() >= box.x1 && pictureX() <= box.x2 && pictureY() >= box.y1 &&
           pictureY() <= box.y2;
  };
  int steps = 0;
  while (!onBox() && steps < 40) {
    const int x = pictureX(), y = pictureY();
    timeStep();
    EXPECT_LE(std::abs(pictureX() - x), 8);
    EXPECT_LE(std::abs(pictureY() - y), 8);
    ++steps;
  }
  ASSERT_TRUE(onBox());
  EXPECT_GT(steps, 10);
  const auto rest = machine::pointer();
  for (int i = 0; i < 5; ++i) timeStep();
  EXPECT_EQ(machine::pointer().x, rest.x);
  EXPECT_EQ(machine::pointer().y, rest.y);
}

TEST(CamAssist, CamOffNeverMovesThePointer) {
  Rig m(kPlaying);
  startClue(4);
  gs.markerPos = 60;
  mouseSetPosition(2 * 190 + 13, 140 + 5);
  for (int i = 0; i < 5; ++i) timeStep();
  EXPECT_EQ(machine::pointer().x, 2 * 190 + 13);
}

}  // namespace
