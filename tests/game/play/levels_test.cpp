// Levels, screens and the introduction: the texts under the picture, the
// prompts between them, the track cleared at each change, and whole games
// from the introduction to the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/data/data.h"
#include "machine/host.h"
#include "machine/platform.h"
#include "runner/headless.h"
#include "game/play/play.h"
#include "game/shell/game_state.h"
#include "game/shell/shell.h"
#include "support/fixtures.h"
#include "support/recording_trace.h"
#include "support/game_screen.h"
#include "support/rig.h"

namespace {

constexpr int kButtonsColour = 3;
constexpr int kTrackColour = 9;


// A game screen between levels: a picture kept in imageBuffer (not on the
// screen yet), the buttons' block in promptBoxSave, the track painted.
class LevelRig : public Rig {
 public:
  explicit LevelRig(const std::string& script = everyFewTicks("click")) : Rig({.script = script, .maxTicks = 20000, .inTempDir = true}) {
    putTestPicture();
    fillBox(214, 160, 312, 194, kButtonsColour);
    saveBlock(214, 160, 312, 194, gs.promptBlock());
    fillBox(0, 0, 319, 199, 0);
    fillBox(303, 18, 312, 152, kTrackColour);
    gs.palette.fill(-1);
    gs.cluesPerLevel = 5;
    gs.screenCount = 3;
    gs.screenNumber = 1;
    const ScoreRecord best = fixtures::scoreRecord("TINY", "Best", 99999, 100, 1000);
    gs.todayScores.fill(best);
    gs.gameScores.fill(best);
    gs.allTimeScores.fill(best);
  }
};


// Texts drawn in the text box under the picture in `colour`.
std::vector<TracedText> textsIn(const RecordingTrace& trace, int colour) {
  std::vector<TracedText> out;
  for (const TracedText& t : trace.texts)
    if (t.colour == colour && t.row >= 160 && t.column < 27) out.push_back(t);
  return out;
}

void setIntroLines(const std::vector<std::string>& lines) {
  gs.introLineCount = static_cast<int16_t>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) gs.introLines[i + 1] = lines[i];
}

TEST(StartLevel, LaysOutOneToFourLinesInTheTextBox) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<TracedText> drawn;
  };
  const Case cases[] = {
      {{}, {}},
      {{"A"}, {{168, 14, 8, "A"}}},
      {{"A", "BB"}, {{168, 14, 8, "A"}, {177, 13, 8, "BB"}}},
      {{"A", "BB", "CCC"}, {{164, 14, 8, "A"}, {173, 13, 8, "BB"}, {182, 13, 8, "CCC"}}},
      {{"A", "BB", "CCC", "Twenty-five characters!!!"},
       {{162, 14, 8, "A"}, {170, 13, 8, "BB"}, {178, 13, 8, "CCC"},
        {186, 2, 8, "Twenty-five characters!!!"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    LevelRig rig;
    setIntroLines(c.lines);
    startLevel();
    EXPECT_EQ(textsIn(rig.trace, 8), c.drawn);
    // Every level start waits at the prompt, even with an empty text box.
    EXPECT_TRUE(rig.trace.drew("go on..."));
  }
}

TEST(StartLevel, AfterThePromptTheButtonsComeBackAndThePointerGoesToThePicture) {
  LevelRig rig;
  setIntroLines({"Screen 1 level 1"});
  gs.clueNumber = 5;
  startLevel();
  EXPECT_EQ(gs.clueNumber, 0);
  EXPECT_EQ(Rig::pixel(214, 160), kButtonsColour);
  EXPECT_EQ(Rig::pixel(312, 194), kButtonsColour);
  EXPECT_EQ(Rig::pixel(7, 160), 1);  // the text box keeps its colour
  const machine::PointerView p = machine::pointer();
  EXPECT_EQ(p.x, 214);
  EXPECT_EQ(p.y, 78);
  EXPECT_EQ(p.xMin, 12);
  EXPECT_EQ(p.xMax, 410);
  EXPECT_EQ(p.yMin, 5);
  EXPECT_EQ(p.yMax, 154);
  EXPECT_TRUE(p.shown);
  EXPECT_TRUE(pointerShapeIs(setLensPointer));
  EXPECT_EQ(rig.trace.palettes.front(), (TracedPalette{31, 60, 45, 30}));
}

TEST(StartLevel, FourLevelGamesShowThePictureOnlyForLevelZero) {
  struct Case {
    const char* story;
    int16_t fourLevelGame, level;
    bool shown;
  };
  const Case cases[] = {
      {"four-level game, level 0", -1, 0, true},
      {"four-level game, level 1", -1, 1, false},
      {"four-level game, level 3", -1, 3, false},
      {"one-level game at level 2", 0, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    LevelRig rig;
    gs.fourLevelGame = c.fourLevelGame;
    gs.level = c.level;
    startLevel();
    EXPECT_EQ(pictureShown(), c.shown);
  }
}

TEST(StartLevel, QuittingAtThePromptLeavesTheButtonsAndThePointerAlone) {
  LevelRig rig("wait 5\nkey esc\nwait 5\nkey esc\n");
  startLevel();
  EXPECT_EQ(gs.gameOver, -1);
  EXPECT_EQ(Rig::pixel(214, 160), 14);
  EXPECT_FALSE(machine::pointer().shown);
  EXPECT_NE(machine::pointer().xMax, 410);
}

TEST(Levels, NothingHappensOnceTheGameIsOver) {
  struct Case {
    const char* story;
    void (*run)();
  };
  const Case cases[] = {{"startLevel", startLevel}, {"endLevel", endLevel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    LevelRig rig;
    gs.gameOver = -1;
    gs.fourLevelGame = -1;
    const int16_t level = gs.level, screen = gs.screenNumber;
    c.run();
    EXPECT_TRUE(rig.trace.texts.empty());
    EXPECT_EQ(gs.level, level);
    EXPECT_EQ(gs.screenNumber, screen);
    EXPECT_EQ(Rig::pixel(303, 18), kTrackColour);
  }
  // The introduction still hands over to screen 1.
  LevelRig rig;
  gs.gameOver = -1;
  gs.screenNumber = 0;
  playIntroduction();
  EXPECT_EQ(gs.screenNumber, 1);
  EXPECT_TRUE(rig.trace.texts.empty());
}

TEST(EndLevel, ANextLevelOnTheSameScreenClearsTheTrackToItsBand) {
  LevelRig rig;
  gs.fourLevelGame = -1;
  gs.level = 0;
  gs.screenNumber = 2;
  gs.levelText[0][4] = "Level 1 done";
  gs.levelText[1][0] = "Screen 2 level 2";
  gs.closingLineCount = 1;
  gs.closingLines[1] = "Level 1 done";
  // What is on screen when the level ends: the buttons.
  fillBox(214, 160, 312, 194, kButtonsColour + 1);
  endLevel();
  EXPECT_EQ(gs.level, 1);
  EXPECT_EQ(gs.screenNumber, 2);
  EXPECT_EQ(Rig::pixel(303, 18), 1);
  EXPECT_EQ(Rig::pixel(312, 144), 1);
  EXPECT_EQ(Rig::pixel(303, 145), kTrackColour);
  const std::vector<TracedText> expected = {{168, 8, 8, "Level 1 done"},
                                            {168, 6, 8, "Screen 2 level 2"}};
  EXPECT_EQ(textsIn(rig.trace, 8), expected);
  // The buttons saved at the end of the level are the ones put back.
  EXPECT_EQ(Rig::pixel(214, 160), kButtonsColour + 1);
  EXPECT_FALSE(pictureShown());  // levels 1..3 keep what is on screen
}

TEST(EndLevel, TheLastScreenShowsTheClosingTextAndAPromptBeforeTheEndOfTheGame) {
  struct Case {
    const char* story;
    const char* script;
    bool ended;
  };
  const Case cases[] = {
      {"a click goes on to the end of the game", "", true},
      {"quitting at the prompt skips it", "wait 5\nkey esc\nwait 5\nkey esc\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    LevelRig rig(std::string(c.script) + everyFewTicks("click"));
    gs.fourLevelGame = 0;
    gs.screenNumber = 3;
    gs.screenCount = 3;
    gs.pinsLeft = 2;
    gs.closingLineCount = 1;
    gs.closingLines[1] = "All done";
    endLevel();
    EXPECT_EQ(gs.gameOver, -1);
    EXPECT_EQ(textsIn(rig.trace, 8), (std::vector<TracedText>{{168, 10, 8, "All done"}}));
    EXPECT_EQ(rig.trace.drew("This game is over..."), c.ended);
  }
}

// The tiny game's files in the rig's folder (the current one), and the
// selected game opened on its screen 1 as the game start leaves it.
void openGame(const GameSource& game, int16_t entry) {
  fixtures::writeFixtureDir(machine::mountedDrive(), {{"tiny.snp", game}});
  scanGameFiles();
  gs.selectedGame = entry;
  loadGameStructure();
  loadScreen();
}

TEST(EndLevel, TheEndOfAScreenClearsTheTrackToTheNextScreensBandAndLoadsIt) {
  struct Case {
    const char* story;
    bool fourLevels;
    int16_t entry;
    int16_t levelAfter;
    std::vector<TracedText> texts;
  };
  const Case cases[] = {
      {"a four-level game starts the next screen at level 0", true, 1, 0,
       {{168, 8, 8, "Level 4 done"}, {168, 6, 8, "Screen 2 level 1"}}},
      {"a one-level game at level 3 stays at level 3", false, 3, 2,
       {{168, 8, 8, "Level 3 done"}, {168, 6, 8, "Screen 2 level 3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    LevelRig rig;
    openGame(fixtures::tinyGame(2, c.fourLevels), c.entry);
    ASSERT_EQ(gs.screenCount, 2);
    ASSERT_EQ(gs.screenNumber, 1);
    if (c.fourLevels) {
      gs.level = 3;
      buildLevelLists();
    }
    fillBox(7, 5, 206, 154, kPictureColour);  // the old picture, still up
    fillBox(303, 18, 312, 152, kTrackColour);
    endLevel();
    EXPECT_EQ(gs.screenNumber, 2);
    EXPECT_EQ(gs.level, c.levelAfter);
    EXPECT_EQ(textsIn(rig.trace, 8), c.texts);
    // Cleared down to row 152 - 4 x 2, the rest of the old end marks below.
    EXPECT_EQ(Rig::pixel(303, 18), 1);
    EXPECT_EQ(Rig::pixel(312, 144), 1);
    EXPECT_EQ(Rig::pixel(303, 145), kTrackColour);
    // The new screen's picture is up.
    EXPECT_EQ(Rig::pixel(7 + 20, 5 + 20), fixtures::kFirstBoxColour);
  }
}

// An introduction screen whose level L says "Intro L" and "Closing L",
// except that level 1 has no intro lines.
GameSource gameWithIntroduction(bool fourLevels) {
  GameSource game = fixtures::tinyGame(1, fourLevels, "Tiny Game", "TINY", true);
  for (int level = 0; level < 4; ++level) {
    auto& lines = game.screens[0].levelText[level];
    lines = {};
    if (level != 1) lines[0] = "Intro " + std::to_string(level);
    lines[4] = "Closing " + std::to_string(level);
  }
  return game;
}

TEST(Introduction, ShowsEachTextInWhiteWithAWaitAndStopsAtAQuit) {
  const std::string quit = "wait 5\nkey esc\nwait 5\nkey esc\n";
  struct Case {
    const char* story;
    bool fourLevels;
    int16_t entry;
    std::string script;
    std::vector<std::string> texts;
    int16_t levelAfter, gameOverAfter;
  };
  const Case cases[] = {
      {"a four-level game goes through every level's texts and back to level 0", true, 1,
       everyFewTicks("click"),
       {"Intro 0", "Closing 0", "Closing 1", "Intro 2", "Closing 2", "Intro 3", "Closing 3"}, 0,
       0},
      {"a one-level game shows only its own level's texts", false, 3, everyFewTicks("click"),
       {"Intro 2", "Closing 2"}, 2, 0},
      {"a quit at the third wait shows nothing more and leaves the level", true, 1,
       "wait 15\nclick\nwait 15\nclick\n" + quit, {"Intro 0", "Closing 0", "Closing 1"}, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    LevelRig rig(c.script);
    openGame(gameWithIntroduction(c.fourLevels), c.entry);
    ASSERT_EQ(gs.screenNumber, 0);
    rig.trace.clear();
    playIntroduction();
    std::vector<TracedText> expected;
    for (const std::string& text : c.texts)
      expected.push_back({168, static_cast<int>(14 - text.size() / 2), 15, text});
    EXPECT_EQ(textsIn(rig.trace, 15), expected);
    EXPECT_EQ(gs.level, c.levelAfter);
    EXPECT_EQ(gs.gameOver, c.gameOverAfter);
    EXPECT_EQ(gs.screenNumber, 1);
    if (c.gameOverAfter == 0) {
      EXPECT_EQ(Rig::pixel(7, 5), fixtures::kBackgroundColour);
    }
    EXPECT_EQ(rig.trace.palettes.front(), (TracedPalette{31, 60, 45, 30}));
  }
}

// --- whole games -------------------------------------------------------

// The tiny game with every box counting for every clue, so that a click on
// box 0 always hits whatever clue is asked.
GameSource anyBoxHits(GameSource game) {
  for (ScreenSource& screen : game.screens) {
    if (!screen.hasClues) continue;
    for (int k = 0; k < fixtures::kBoxCount; ++k) screen.clueMask[k] = {0xFC};
  }
  return game;
}

struct GameRun {
  int status = -1;
  std::vector<TracedText> texts;  // every drawText, in order, with its tick
  nlohmann::json end;             // the state dumped at the end

  bool drew(const std::string& text) const {
    return std::any_of(texts.begin(), texts.end(), [&](const TracedText& t) { return t.text == text; });
  }
};

// A script that keeps clicking at `x`, `y` (mouse units) and pressing Enter:
// inside the picture during play, pushed into the prompt corner at prompts,
// ignored by the name entry (which Enter ends).
std::string keepClicking(int x, int y, int cycles) {
  std::string script;
  for (int i = 0; i < cycles; ++i) {
    script += "wait 12\nclick " + std::to_string(x) + " " + std::to_string(y) + "\n";
    if (i % 4 == 3) script += "key enter\n";
  }
  return script;
}

GameRun runGame(const GameSource& game, const std::string& script) {
  fixtures::TempDir dir;
  // The panel leaves the time track free (colour 1) down to row 148.
  OverlaySource overlay = fixtures::tinyOverlay();
  for (int y = 13; y <= 143; ++y)
    for (int x = 89; x <= 98; ++x) overlay.panel[y * 100 + x] = 1;
  fixtures::writeFixtureDir(dir.path(), {{"tiny.snp", game}}, overlay);
  SimOptions options;
  options.tracePath = dir.file("trace.jsonl");
  options.maxTicks = 200000;
  GameRun run;
  run.status = runHeadless(dir.path(), options, script + "dump end.json\n");
  std::ifstream trace(dir.file("trace.jsonl"));
  for (std::string line; std::getline(trace, line);) {
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_discarded() || event.value("ev", "") != "text") continue;
    run.texts.push_back({event["row"], event["col"], event["colour"], event["text"], event["t"]});
  }
  std::ifstream end(dir.file("end.json"));
  if (end) run.end = nlohmann::json::parse(end, nullptr, false);
  return run;
}

// The level texts drawn under the picture (colour 8 in play, 15 on the
// introduction screen), in order.
std::vector<std::string> levelTexts(const GameRun& run) {
  std::vector<std::string> out;
  for (const TracedText& t : run.texts) {
    const bool level = t.text.starts_with("Screen ") || t.text.starts_with("Level ") ||
                       t.text == "Welcome to the tiny game" || t.text == "Here we go";
    if (level && (t.colour == 8 || t.colour == 15)) out.push_back(t.text);
  }
  return out;
}

const char* kPlay = "click 170 170\n";

TEST(WholeGame, AFourLevelGameRunsFromItsIntroductionThroughEveryLevelToTheEnd) {
  const GameSource game = anyBoxHits(fixtures::tinyGame(2, true, "Tiny Game", "TINY", true));
  const GameRun run = runGame(game, std::string("until gameCount > 0 within 5000\nwait 20\n") +
                                        kPlay + keepClicking(92, 44, 260));
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> expected;
  for (int level = 0; level < 4; ++level) {
    expected.push_back("Welcome to the tiny game");
    expected.push_back("Here we go");
  }
  for (int screen = 1; screen <= 2; ++screen)
    for (int level = 1; level <= 4; ++level) {
      expected.push_back("Screen " + std::to_string(screen) + " level " + std::to_string(level));
      expected.push_back("Level " + std::to_string(level) + " done");
    }
  EXPECT_EQ(levelTexts(run), expected);
  ASSERT_TRUE(run.end.contains("state"));
  EXPECT_EQ(run.end["state"]["hitCount"], 40);
  EXPECT_EQ(run.end["state"]["screenNumber"], 2);
  // The end of the game comes only after the last closing text: this quick
  // player's 2-screen game is projected to a full one past 100000 points.
  EXPECT_TRUE(run.drew("This game is over..."));
  EXPECT_TRUE(run.drew("2 screen, 4 level game."));
  EXPECT_TRUE(run.drew("you would have completed"));
  EXPECT_TRUE(run.drew("99999 in Snap-Hit records"));
  EXPECT_EQ(run.end["state"]["score"], 99999);
}

TEST(WholeGame, AOneLevelGameStartedAtLevelThreeShowsOnlyThatLevel) {
  const GameSource game = anyBoxHits(fixtures::tinyGame(2, false));
  // The third row of the list is the game's level 3 (index 2).
  const GameRun run = runGame(game, std::string("until gameCount > 0 within 5000\nwait 20\n") +
                                        "click 300 95\nwait 10\n" + kPlay +
                                        keepClicking(92, 44, 80));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(levelTexts(run), (std::vector<std::string>{"Screen 1 level 3", "Level 3 done",
                                                       "Screen 2 level 3", "Level 3 done"}));
  EXPECT_EQ(run.end["state"]["level"], 2);
  EXPECT_EQ(run.end["state"]["hitCount"], 10);
}

TEST(WholeGame, AGameLostOnItsFirstScreenEndsWithTheScoreAlone) {
  const GameSource game = anyBoxHits(fixtures::tinyGame(2, true));
  // Clicks on the background miss: three clues lost, three pins gone.
  const GameRun run = runGame(game, std::string("until gameCount > 0 within 5000\nwait 20\n") +
                                        kPlay + keepClicking(20, 140, 60));
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(run.drew("You scored 0!"));
  EXPECT_FALSE(run.drew("Congratulations!"));
  EXPECT_FALSE(run.drew("Level 1 done"));
  EXPECT_EQ(run.end["state"]["screenNumber"], 0);
  EXPECT_EQ(run.end["state"]["pinsLeft"], 0);
}

TEST(WholeGame, AnIntroductionWithoutTextShowsNoWaitAndPlayStartsAtOnce) {
  GameSource game = anyBoxHits(fixtures::tinyGame(1, true, "Tiny Game", "TINY", true));
  for (auto& lines : game.screens[0].levelText) lines = {};
  const GameRun run = runGame(game, std::string("until gameCount > 0 within 5000\nwait 20\n") +
                                        kPlay + "wait 70\nclick\nuntil clueNumber == 1 within 5000\n");
  ASSERT_EQ(run.status, 0);
  // The introduction's prompt box is drawn, but nobody waits at it.
  std::vector<size_t> prompts, level;
  for (size_t i = 0; i < run.texts.size(); ++i) {
    if (run.texts[i].text == "go on...") prompts.push_back(i);
    if (run.texts[i].text == "Screen 1 level 1") level.push_back(i);
  }
  ASSERT_EQ(level.size(), 1u);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_LT(prompts[0], level[0]);
  EXPECT_LT(level[0], prompts[1]);
  EXPECT_LT(run.texts[level[0]].t - run.texts[prompts[0]].t, 1.0);
  EXPECT_EQ(run.end["state"]["screenNumber"], 1);
}

TEST(WholeGame, QuittingDuringTheIntroductionNeverLoadsScreenOne) {
  const GameSource game = anyBoxHits(fixtures::tinyGame(1, true, "Tiny Game", "TINY", true));
  const GameRun run = runGame(game, std::string("until gameCount > 0 within 5000\nwait 20\n") +
                                        kPlay + "wait 60\nkey esc\nwait 5\nkey esc\nwait 30\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(run.drew("Welcome to the tiny game"));
  EXPECT_TRUE(run.drew("Do you really"));
  EXPECT_FALSE(run.drew("Here we go"));
  EXPECT_FALSE(run.drew("Screen 1 level 1"));
  EXPECT_EQ(run.end["state"]["gameOver"], -1);
}

}  // namespace
