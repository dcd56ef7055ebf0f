// The home screen: the game list, its arrows and track, the switches.
#include <gtest/gtest.h>

#include <cmath>

#include "game/data/writer.h"
#include "game/shell/home_screen.h"
#include "game/scores/scores.h"
#include "game/shell/shell.h"

namespace {

// Mouse places of the home screen's click areas.
constexpr int kArrowX = 470;
constexpr int kUpY = 77, kDownY = 130;
constexpr int kListX = 300;
// Serves both as the y of a click and as the row of the drawn text: row 0 is at 75, row 6 at 129.
int listRowY(int row) { return 75 + 9 * row; }  // row 0..6

// A run of the home screen with `games` entries, stopped by the tick limit.
struct HomeScreen : Rig {
  // The state is set after start() and before the call, so the screen's first drawing already
  // shows the wanted entry and list top. camOn is not set here; tests that depend on it either
  // rely on the rig's value or set it themselves.
  explicit HomeScreen(int games, const std::string& script, int16_t selected = 1,
                      int16_t top = 1) : Rig(kAtHome) {
    dir->write("snaphit.ovl", buildOverlayFile(fixtures::tinyOverlay()));
    dir->write("a.snp", buildGameFile(fixtures::tinyGame(1)));
    start(script);
    setCatalogue(games);
    gs.selectedGame = selected;
    gs.listTop = top;
    gs.soundOn = -1;
    gs.palette.fill(-1);
    returned = call([] { gameSelectionScreen(); });
  }
  // The home screen keeps waiting for input, so this stays false when the run is stopped from
  // outside.
  bool returned = false;

  // Titles drawn in the highlight colour, in order (each one with its "*").
  std::vector<TracedText> highlights() const {
    std::vector<TracedText> out;
    for (const auto& t : trace.texts)
      if (t.colour == 5 && !t.text.empty() && t.text[0] == '*') out.push_back(t);
    return out;
  }
};

// Three ticks pass before the first line and four after each one, so every action is handled
// before the next. One click gives "wait 3", the click, "wait 4".
std::string script(std::initializer_list<std::string> lines) {
  std::string s = "wait 3\n";
  for (const auto& l : lines) s += l + "\nwait 4\n";
  return s;
}

TEST(HomeScreen, ArrowsStopAtTheEndsOfTheCatalogue) {
  struct Case {
    const char* story;
    int games;
    int16_t selected, top;
    std::string clicks;
    int16_t wantSelected, wantTop;
  };
  // The list scrolls only when the highlight would leave its seven rows. With entry 7 on the
  // seventh row, down gives entry 8 and top 2, and 8 is again on the seventh row; from entry 4 at
  // the top, up gives 3 for both.
  const Case cases[] = {
      {"up on the first entry does nothing", 5, 1, 1, script({"click 470 77"}), 1, 1},
      {"down on the last entry does nothing", 5, 5, 1, script({"click 470 130"}), 5, 1},
      {"down moves the highlight one row", 5, 1, 1, script({"click 470 130"}), 2, 1},
      {"up from the list's top row scrolls back", 12, 4, 4, script({"click 470 77"}), 3, 3},
      {"down from the seventh row scrolls on", 12, 7, 1, script({"click 470 130"}), 8, 2},
      {"down from the seventh row of the last page does nothing", 7, 7, 1,
       script({"click 470 130"}), 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    HomeScreen run(c.games, c.clicks, c.selected, c.top);
    EXPECT_FALSE(run.returned);
    EXPECT_EQ(gs.selectedGame, c.wantSelected);
    EXPECT_EQ(gs.listTop, c.wantTop);
  }
}

TEST(HomeScreen, HoldingDownMovesEverySevenTicksAndScrollsAtTheSeventhRow) {
  // Held for 52 ticks: moves at 0, 7, .., 49 ticks after the press.
  HomeScreen run(20, "wait 3\nmove 470 130\npress\nwait 52\nrelease\nwait 10\n");
  // Eight moves take the highlight from 1 to 9. The first six stay within the rows; the moves to 8
  // and 9 each scroll by one, so the top ends at 3.
  EXPECT_EQ(gs.selectedGame, 9);
  EXPECT_EQ(gs.listTop, 3);

  // The first drawing of the screen, then one highlight per move.
  const auto marks = run.highlights();
  ASSERT_EQ(marks.size(), 9u);
  // Starts at 2 because marks[0] is the first drawing and marks[1] the move made by the press
  // itself; only later gaps are repeats. Whole ticks are compared, as the trace times carry
  // fractions.
  for (size_t i = 2; i < marks.size(); ++i)
    EXPECT_EQ(std::floor(marks[i].t) - std::floor(marks[i - 1].t), 7) << "move " << i;
  // The list scrolled: the last redraw shows the highlight on the seventh row.
  EXPECT_EQ(marks.back().row, listRowY(6));
  EXPECT_EQ(marks.back().text, "*" + padded(gameTitle(9), 18));
}

TEST(HomeScreen, LeavingTheArrowStopsTheRepeat) {
  // The pointer leaves after 3 ticks, before the first repeat is due at 7. The button then stays
  // down for 20 more ticks, long enough for further moves if the repeat went on.
  HomeScreen run(20, "wait 3\nmove 470 130\npress\nwait 3\nmove 300 130\nwait 20\nrelease\n");
  EXPECT_EQ(gs.selectedGame, 2);
}

TEST(HomeScreen, TheArrowRepeatsOnlyWhileTheLeftButtonAloneIsHeld) {
  // The right button is held throughout; the left goes down on the down
  // arrow and stays down: one move only.
  Rig run(kAtHome);
  run.dir->write("snaphit.ovl", buildOverlayFile(fixtures::tinyOverlay()));
  run.start("wait 3\nmove 470 130\npress\nwait 60\n");
  setCatalogue(20);
  // Has to be down before the screen runs and is never released. Without it, 60 ticks on the arrow
  // would bring a move every seven ticks.
  machine::feedButton(2, true);
  run.call([] { gameSelectionScreen(); });
  EXPECT_EQ(gs.selectedGame, 2);
}

TEST(HomeScreen, TheTrackJumpsToTheClickedPlaceOfTheCatalogue) {
  struct Case {
    const char* story;
    int y;
    int16_t want;
  };
  // The track has 45 rows, y 82 to 126, and a click picks floor((y - 81) x games / 45), but at
  // least 1. Row 126 gives 45 x 20 / 45 = 20; row 82 gives 0, which becomes 1.
  const Case cases[] = {
      {"its bottom row leaves a single row: the last game", 126, 20},
      {"its top row goes to the first game", 82, 1},
      {"the middle", 104, 10},  // floor(23 x 20 / 45) = 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    HomeScreen run(20, script({"click 470 " + std::to_string(c.y)}), 5, 3);
    EXPECT_EQ(gs.listTop, c.want);
    EXPECT_EQ(gs.selectedGame, c.want);
    // The thumb sits at the clicked row, not where the highlight would put it.
    EXPECT_EQ(Rig::pixel(238, c.y), 5);
    // Exactly one row of five pixels is in the thumb's colour, so the old thumb is gone. For y 104
    // the highlight's own place would be floor(10 x 45 / 20) + 81 = 103, one row higher.
    EXPECT_EQ(countColour(236, 82, 240, 126, 5), 5);
  }
  // At the bottom the list shows the last game alone.
  HomeScreen bottom(20, script({"click 470 126"}), 5, 3);
  // From the second row down, neither the plain nor the highlight colour may remain, so the rows
  // of the earlier, longer list have been wiped.
  EXPECT_EQ(countColour(80, 73 + 9, 233, 135, 3), 0);
  EXPECT_EQ(countColour(80, 73 + 9, 233, 135, 5), 0);
}

TEST(HomeScreen, AClickOnARowHighlightsItsGame) {
  struct Case {
    const char* story;
    int games;
    int y;
    int16_t want;
  };
  // The highlight starts on entry 2 with the list at 1, so a want of 2 means the click changed
  // nothing. Row 4 of a three-game list would be entry 5, which does not exist.
  const Case cases[] = {
      {"third row", 5, listRowY(2), 3},
      {"the pixel row above the first row still counts as the first", 5, 74, 1},
      {"the bottom of the seventh row", 9, 134, 7},
      {"an empty row below the last game does nothing", 3, listRowY(4), 2},
      {"the highlighted row itself does nothing", 3, listRowY(1), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    HomeScreen run(c.games, script({"click 300 " + std::to_string(c.y)}), 2, 1);
    EXPECT_EQ(gs.selectedGame, c.want);
  }

  // The old row loses its "*" and goes back to the plain colour.
  HomeScreen run(5, script({"click 300 93"}), 2, 1);
  // Text column 11, the place of the "*", starts at pixel 80 and the title at 88. The check for
  // the plain colour on row 2 therefore starts at 88.
  EXPECT_EQ(countColour(80, 83, 95, 90, 5), 0) << "no '*' left on row 2";
  EXPECT_GT(countColour(88, 83, 233, 90, 3), 0);
  EXPECT_GT(countColour(80, 92, 95, 99, 5), 0) << "'*' on row 3";
}

TEST(HomeScreen, MovingTheHighlightLoadsThatGamesInformationAndScores) {
  // The three ways to move the highlight: the down arrow, the track and a list row. With two
  // games, the track's bottom row gives 45 x 2 / 45 = 2, and y 84 is the second row, so each one
  // ends on entry 2.
  for (const char* click : {"click 470 130", "click 470 126", "click 300 84"}) {
    SCOPED_TRACE(click);
    Rig run(kAtHome);
    run.dir->write("snaphit.ovl", buildOverlayFile(fixtures::tinyOverlay()));
    run.dir->write("a.snp", buildGameFile(fixtures::tinyGame(1, true, "Apple")));
    GameSource beach = fixtures::tinyGame(1, true, "Beach");
    beach.scoreTables[0][0] = fixtures::scoreRecord("BEACH", "Bea", 700, 100, 900);
    run.dir->write("b.snp", buildGameFile(beach));
    run.start(script({click}));
    setCatalogue(2);
    // The catalogue counts from 1, so this is the second game. The name is padded to 12 characters
    // because exactly 12 bytes are copied, with no terminator.
    std::memcpy(gs.catalogue[2].fileName, padded("b.snp", 12).data(), 12);
    gs.palette.fill(-1);
    run.call([] { gameSelectionScreen(); });
    EXPECT_EQ(gs.selectedGame, 2);
    EXPECT_EQ(gs.textLines[1], "Beach info line 1");
    // 700 is the score put at the head of Beach's first table above, so the scores shown must come
    // from b.snp and not from a.snp.
    EXPECT_EQ(scoreValue(gs.gameScores[0]), 700);
  }
}

TEST(HomeScreen, EachClickAreaReachesExactlyToItsEdges) {
  // 20 games, the list from entry 3, the highlight on entry 5, sound on,
  // CAM off.
  struct Case {
    const char* story;
    int x, y;
    int16_t selected, top, soundOn, camOn;
  };
  // The arrows and the track meet without a gap: up ends at y 81, the track covers 82 to 126 and
  // down starts at 127. Between the list and this column, x 464 belongs to neither. Where nothing
  // is hit, the row repeats the starting state 5, 3, -1, 0.
  const Case cases[] = {
      {"up arrow, top left", 465, 74, 4, 3, -1, 0},
      {"up arrow, bottom right", 481, 81, 4, 3, -1, 0},
      {"left of the up arrow, past the list", 464, 77, 5, 3, -1, 0},
      {"right of the up arrow", 482, 77, 5, 3, -1, 0},
      {"track, top", 465, 82, 1, 1, -1, 0},
      {"track, bottom", 481, 126, 20, 20, -1, 0},
      {"right of the track", 482, 100, 5, 3, -1, 0},
      {"down arrow, top left", 465, 127, 6, 3, -1, 0},
      {"down arrow, bottom right", 481, 134, 6, 3, -1, 0},
      {"below the down arrow", 470, 135, 5, 3, -1, 0},
      {"list, top left: the first row", 155, 74, 3, 3, -1, 0},
      {"list, bottom right: the seventh row", 463, 134, 9, 3, -1, 0},
      {"left of the list", 154, 100, 5, 3, -1, 0},
      {"above the list", 300, 73, 5, 3, -1, 0},
      {"below the list", 300, 135, 5, 3, -1, 0},
      {"Sound switch, top left", 184, 148, 5, 3, 0, 0},
      {"Sound switch, bottom right", 264, 157, 5, 3, 0, 0},
      {"left of the Sound switch", 183, 150, 5, 3, -1, 0},
      {"right of the Sound switch", 265, 150, 5, 3, -1, 0},
      {"above the Sound switch", 200, 147, 5, 3, -1, 0},
      {"below the Sound switch", 200, 158, 5, 3, -1, 0},
      {"CAM switch, top left", 370, 148, 5, 3, -1, -1},
      {"CAM switch, bottom right", 447, 157, 5, 3, -1, -1},
      {"left of the CAM switch", 369, 150, 5, 3, -1, 0},
      {"right of the CAM switch", 448, 150, 5, 3, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    // The list starts at entry 3, so a click on its first row gives 3 and on its seventh 3 + 6 =
    // 9, while the top stays where it was.
    HomeScreen run(20, script({"click " + std::to_string(c.x) + " " + std::to_string(c.y)}), 5,
                   3);
    EXPECT_EQ(gs.selectedGame, c.selected);
    EXPECT_EQ(gs.listTop, c.top);
    EXPECT_EQ(gs.soundOn, c.soundOn);
    EXPECT_EQ(gs.camOn, c.camOn);
  }
}

TEST(HomeScreen, EachButtonOpensItsScreenOnlyInsideItsArea) {
  // What each screen draws first that no other one draws.
  const char* kGame = "Screen 1 level 1";
  const char* kHighScores = "Clear";
  const char* kInformation = " 1";
  const char* kQuit = " Do you really";
  struct Case {
    const char* story;
    int x, y;
    const char* opened;  // nullptr: nothing opens
  };
  // The four areas share y 163 to 176 and lie apart in x: 141 to 205, 227 to 313, 323 to 409 and
  // 427 to 491. Main Screen is the button that opens the information pages.
  const Case cases[] = {
      {"Play, top left", 141, 163, kGame},
      {"Play, bottom right", 205, 176, kGame},
      {"left of Play", 140, 170, nullptr},
      {"between Play and High Scores", 206, 170, nullptr},
      {"above Play", 170, 162, nullptr},
      {"below Play", 170, 177, nullptr},
      {"High Scores, top left", 227, 163, kHighScores},
      {"High Scores, bottom right", 313, 176, kHighScores},
      {"between High Scores and Main Screen", 314, 170, nullptr},
      {"Main Screen, top left", 323, 163, kInformation},
      {"Main Screen, bottom right", 409, 176, kInformation},
      {"between Main Screen and Quit", 410, 170, nullptr},
      {"Quit, top left", 427, 163, kQuit},
      {"Quit, bottom right", 491, 176, kQuit},
      {"right of Quit", 492, 170, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    HomeScreen run(3, script({"click " + std::to_string(c.x) + " " + std::to_string(c.y)}));
    // This compares pointers, not text. It works because opened holds one of the same four
    // variables; a literal written straight into the table might not compare equal. With nullptr,
    // none of the screens may have been drawn.
    for (const char* screen : {kGame, kHighScores, kInformation, kQuit})
      EXPECT_EQ(run.trace.drew(screen), c.opened == screen) << screen;
  }
}

TEST(HomeScreen, TheSwitchesToggleWithTheirTonesAndLights) {
  struct Case {
    const char* story;
    int16_t soundOn, camOn;
    int x;
    std::vector<int> tones;
    int16_t wantSound, wantCam;
    int soundLight, camLight;
  };
  // On is -1 and off is 0. Switching something on ticks at 2200 Hz and off at 1500 Hz. The sound
  // switch is heard both ways, even when it has just turned the sound off, while the CAM switch is
  // heard only with the sound on.
  const Case cases[] = {
      {"sound off ticks at 1500 Hz", -1, 0, 200, {1500}, 0, 0, 1, 1},
      {"sound on ticks at 2200 Hz", 0, 0, 200, {2200}, -1, 0, 2, 1},
      {"CAM on with sound ticks at 2200 Hz", -1, 0, 400, {2200}, -1, -1, 2, 2},
      {"CAM off with sound ticks at 1500 Hz", -1, -1, 400, {1500}, -1, 0, 2, 1},
      {"CAM with sound off is silent", 0, 0, 400, {}, 0, -1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Rig run(kAtHome);
    run.dir->write("snaphit.ovl", buildOverlayFile(fixtures::tinyOverlay()));
    run.start(script({"click " + std::to_string(c.x) + " 150"}));
    setCatalogue(3);
    gs.soundOn = c.soundOn;
    gs.camOn = c.camOn;
    gs.palette.fill(-1);
    run.call([] { gameSelectionScreen(); });
    EXPECT_EQ(run.trace.toneHz(), c.tones);
    EXPECT_EQ(gs.soundOn, c.wantSound);
    EXPECT_EQ(gs.camOn, c.wantCam);
    // Both lights are checked in every case, so a switch that also changed the other one's light
    // would be noticed. Colour 2 is lit, 1 is not.
    EXPECT_EQ(countColour(94, 149, 96, 156, c.soundLight), 24);
    EXPECT_EQ(countColour(187, 149, 189, 156, c.camLight), 24);
  }
}

TEST(HomeScreen, EscapeAsksToQuitButNotWhenItCameWithAClick) {
  HomeScreen alone(3, script({"key esc", "key y"}));
  EXPECT_TRUE(alone.ended);
  EXPECT_FALSE(machine::graphicsMode());

  // The key and the click are both waiting when the screen first looks.
  Rig withClick(kAtHome);
  withClick.dir->write("snaphit.ovl", buildOverlayFile(fixtures::tinyOverlay()));
  withClick.start("wait 10\n");
  setCatalogue(3);
  // This place is outside every click area, so the click does nothing by itself and can only
  // affect how the waiting Escape is treated.
  machine::feedPointerPosition(10, 10);
  machine::feedButton(1, true);
  machine::feedButton(1, false);
  machine::feedKey("\x1b");
  withClick.call([] { gameSelectionScreen(); });
  EXPECT_TRUE(machine::graphicsMode());
  EXPECT_FALSE(withClick.trace.drew(" Do you really"));
}

TEST(HomeScreen, DeclinedQuitReturnsToTheScreen) {
  // The last click is on the down arrow; moving from entry 1 to 2 proves that the screen takes
  // input again after the panel has closed.
  HomeScreen run(3, script({"key esc", "key n", "click 470 130"}));
  EXPECT_TRUE(machine::graphicsMode()) << "not quit";
  EXPECT_EQ(gs.selectedGame, 2) << "the list still answers after declining";
}

TEST(HomeScreen, NothingIsDrawnWhileThePointerIsOnTheScreen) {
  HomeScreen run(20, script({
                         "click 470 130", "click 470 77", "click 470 100", "click 300 93",
                         "click 200 150", "click 400 150",
                         // the high scores: forward, Clear twice, back, leave
                         "click 270 170", "click 440 164", "click 540 8", "click 540 8",
                         "click 170 164", "key esc",
                         // the information pages: to page 3 and back, leave
                         "click 360 170", "click 440 164", "click 440 164", "click 170 164",
                         "key esc",
                         // the quit button and Escape, both declined
                         "click 460 170", "key n", "key esc", "key n",
                     }));
  EXPECT_FALSE(run.returned);
  // Shows that the script really got as far as the high score screen's Clear button. Otherwise the
  // loop below could pass without covering those drawings.
  EXPECT_TRUE(run.trace.drew("Again"));
  // Two panels, one from the button and one from the last Escape. The Escapes that leave the high
  // scores and the information pages must not open a third.
  EXPECT_EQ(run.trace.textsEqual(" Do you really").size(), 2u);
  for (const auto& t : run.trace.texts)
    EXPECT_FALSE(t.pointerShown) << "\"" << t.text << "\" at tick " << t.t;
  EXPECT_TRUE(machine::pointer().shown) << "back on the home screen, waiting";
}

TEST(HomeScreen, TheFirstDrawingShowsTheThumbForTheHighlight) {
  HomeScreen run(10, "wait 3\n", 4, 4);
  // t = floor(4 x 45 / 10) + 81 = 99
  EXPECT_EQ(countColour(236, 99, 240, 99, 5), 5);
  // The thumb is a single row, so these five pixels are the ones found at row 99.
  EXPECT_EQ(countColour(236, 82, 240, 126, 5), 5);
  // The track is 5 columns by 45 rows, 225 pixels; all but the thumb's five must have the track's
  // colour, which leaves 220.
  EXPECT_EQ(countColour(236, 82, 240, 126, 3), 5 * 45 - 5);
}

}  // namespace
