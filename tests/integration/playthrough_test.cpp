// Whole games played from the home screen by the player bot, on the demo
// content and on small fixture games.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "integration/player_bot.h"
#include "support/fixtures.h"
#include "support/host_kit.h"

namespace {

using fixtures::TempDir;

constexpr int kGameTableOffset = 67;       // a four-level game's table
constexpr int kLevelTableOffset = 136;     // one-level game of level 0; +250 a level
constexpr int kLevelTableStride = 250;
constexpr int kAllTimeTableOffset = 32;    // in the overlay file
constexpr int kTableBytes = 250;           // ten records of 25

void writeTinyDir(const TempDir& dir, const GameSource& game) {
  fixtures::writeFixtureDir(dir.path(), {{"tiny.snp", game}}, fixtures::playableOverlay());
}

// Screens as the player saw them, when asked for (SNAPHIT_VIEW_DIR).
void lookIfAsked(PlayerBot& bot, const std::string& sub) {
  if (const char* d = std::getenv("SNAPHIT_VIEW_DIR")) {
    bot.viewDir = std::string(d) + "/" + sub;
    std::filesystem::create_directories(bot.viewDir);
  }
}

// Points of a hit by the scoring rules, from what the game used at the hit.
int32_t pointsFor(const PlayerBot::Hit& h) {
  const int timeBase = 3500 / std::abs(h.speedLevel - 5);
  const int speedPoints = timeBase / (h.markerPos - 17);
  const int factor = h.camOn ? 9 : 10;
  const int32_t points = factor * (3 - h.clueMisses) * speedPoints / 30;
  return points < 1 ? 1 : points;
}

using fixtures::field;
std::string recordText(const ScoreRecord& r) { return std::string(reinterpret_cast<const char*>(&r), 25); }
bool emptyRecord(const ScoreRecord& r) { return recordText(r) == std::string(25, '\0'); }

// Byte positions where two files differ.
std::vector<size_t> differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<size_t> out;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.push_back(i);
  return out;
}

}  // namespace

TEST(GrandTour, AFirstScreenFoundInFullWalksThroughItsFourLevelsThenTheQuitQuestionEndsTheGame) {
  TempDir dir;
  ASSERT_TRUE(copyDemoInto(dir.path())) << "no demo built in " << demoFolder();
  PlayerBot bot;
  lookIfAsked(bot, "tour");
  bot.listRow = 0;
  // Some objects are found at once, others after a longer look.
  bot.aimTicks = [](const PlayerBot::Clue& c) { return 3 + 9 * ((c.number + c.level) % 4); };
  // On the second picture the player presses Escape and answers with Escape.
  bot.replaceClicks = true;
  bot.extraInput = [](const PlayerBot::Clue& c) -> std::string {
    return c.screen == 2 ? "wait 5\nkey esc\nwait 5\nkey esc\n" : "";
  };
  int flicker = 0;
  bot.onPalette = [&](int index, int, int, int) {
    if (index == 31 && gs.hitCount == 0 && ++flicker == 5) bot.view("hit-flicker.png");
  };
  ASSERT_EQ(runHeadless(dir.path(), bot.options(), bot.startScript()), 0);

  // The introduction was played through before the first picture.
  EXPECT_NE(gs.hasIntroScreen, 0);
  ASSERT_EQ(bot.clues.size(), 21u);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("clue " + std::to_string(i + 1));
    EXPECT_EQ(bot.clues[i].screen, 1);
    EXPECT_EQ(bot.clues[i].level, i / 5);
    EXPECT_EQ(bot.clues[i].number, i % 5 + 1);
    EXPECT_EQ(bot.clues[i].hitCount, i);
    EXPECT_EQ(bot.clues[i].pinsLeft, 3);
  }
  EXPECT_EQ(bot.clues[20].screen, 2);
  EXPECT_EQ(bot.clues[20].level, 0);
  EXPECT_EQ(bot.clues[20].number, 1);
  // Five different clues on every level.
  for (int level = 0; level < 4; ++level) {
    std::set<int> asked;
    for (int i = 0; i < 5; ++i) asked.insert(bot.clues[level * 5 + i].clue);
    EXPECT_EQ(asked.size(), 5u) << "level " << level;
  }
  // Every hit scored by its speed and pace, and the counter grew by that.
  ASSERT_EQ(bot.hits.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("hit " + std::to_string(i + 1));
    EXPECT_EQ(bot.hits[i].clueMisses, 0);
    EXPECT_EQ(bot.clues[i + 1].score - bot.clues[i].score, pointsFor(bot.hits[i]));
  }
  // The first clue of the game runs at pace 3.
  EXPECT_EQ(bot.hits[0].speedLevel, 3);
  EXPECT_EQ(gs.skillRating, 100);

  // The quit question closed the game without its end-of-game screens.
  EXPECT_TRUE(bot.drew("Do you really"));
  EXPECT_TRUE(bot.drew("want to quit?"));
  EXPECT_EQ(gs.gameOver, -1);
  EXPECT_EQ(gs.hitCount, 20);
  EXPECT_FALSE(bot.drew("This game is over..."));
  EXPECT_EQ(bot.namesTyped, 0);
  EXPECT_TRUE(bot.writes.empty());
}

struct QuickRunCase {
  const char* story;
  int aimTicks;
  bool over100k;
};
// Without it gtest prints a parameter byte by byte, padding bytes included,
// which were never set.
void PrintTo(const QuickRunCase& c, std::ostream* os) {
  *os << c.story << " (aim " << c.aimTicks << " ticks" << (c.over100k ? ", over 100000)" : ")");
}

TEST(QuickRunCase, IsPrintedByItsFieldsOnly) {
  EXPECT_EQ(::testing::PrintToString(QuickRunCase{"steady", 30, false}), "steady (aim 30 ticks)");
}

class QuickGame : public ::testing::TestWithParam<QuickRunCase> {};

TEST_P(QuickGame, APerfectRunIsPaidItsBonusesAdjustedAndRecordedInAllThreeTables) {
  const QuickRunCase& c = GetParam();
  TempDir dir;
  ASSERT_TRUE(copyDemoInto(dir.path())) << "no demo built in " << demoFolder();
  const auto gameBefore = dir.read("quick.snp");
  const auto overlayBefore = dir.read("snaphit.ovl");
  {
    PlayerBot bot;
    lookIfAsked(bot, std::string("quick-") + c.story);
    bot.listRow = 1;  // the first quick game, under the Grand Tour
    bot.aimTicks = [&](const PlayerBot::Clue&) { return c.aimTicks; };
    bot.name = "Ada";
    ASSERT_EQ(runHeadless(dir.path(), bot.options(), bot.startScript()), 0);

    const GameCatalogueEntry& entry = gs.catalogue[gs.selectedGame];
    ASSERT_EQ(entry.fourLevels, 0);
    ASSERT_EQ(bot.clues.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(bot.clues[i].screen, i / 5 + 1) << "clue " << i + 1;
    EXPECT_EQ(gs.hitCount, 20);
    EXPECT_EQ(gs.missCount, 0);
    // Screen 4 completed earned a fourth pin.
    EXPECT_EQ(gs.pinsLeft, 4);

    // The end of the game, in order: over, screen bonus, pin bonus,
    // adjustment offer and its outcome, the announcement.
    const int over = bot.find("This game is over...");
    const int screenBonus = bot.find("Screen Bonus!", over);
    const int pinBonus = bot.find(" Pin Bonus!", screenBonus);
    const int offer = bot.find("You have completed a", pinBonus);
    ASSERT_GE(over, 0);
    ASSERT_GE(screenBonus, 0);
    ASSERT_GE(pinBonus, 0);
    ASSERT_GE(offer, 0);
    EXPECT_EQ(bot.texts[offer + 1].text, "4 screen, 1 level game.");
    EXPECT_EQ(bot.texts[offer + 2].text, "Your skillful play has");
    // 4 screens x 100 and 4 pins x 300 on top of what the clues scored.
    const int32_t played = bot.texts[over].score;
    EXPECT_EQ(bot.texts[offer].score, played + 400 + 1200);
    EXPECT_GE(bot.find("Game calculations show", offer), 0);
    const int adjust = bot.find(" adjust ", offer);
    ASSERT_GE(adjust, 0);

    int32_t recorded = gs.score;
    if (c.over100k) {
      EXPECT_GE(bot.find("*** 100K Scorer! ***", adjust), 0);
      EXPECT_GE(bot.find("99999 in Snap-Hit records", adjust), 0);
      EXPECT_EQ(gs.score, 99999);
      EXPECT_FALSE(bot.drew("Congratulations!"));
    } else {
      const int congrats = bot.find("Congratulations!", adjust);
      ASSERT_GE(congrats, 0);
      EXPECT_EQ(bot.texts[congrats + 1].text, "You scored " + std::to_string(gs.score) + "!");
      EXPECT_EQ(bot.texts[congrats + 1].row, 178);
      EXPECT_GT(gs.score, played + 1600);  // the adjustment was added
      EXPECT_LT(gs.score, 100000);
    }
    EXPECT_GE(bot.find(" exit...", adjust), 0);
    EXPECT_EQ(bot.namesTyped, 1);

    // One record, in all three tables.
    const ScoreRecord& today = gs.todayScores[0];
    EXPECT_EQ(field(today.gameCode, 5), field(entry.gameCode, 5));
    EXPECT_EQ(field(today.playerName, 7), "Ada    ");
    EXPECT_EQ(std::atoi(field(today.scoreText, 5).c_str()), recorded);
    EXPECT_EQ(field(today.skillText, 4), "1000");
    EXPECT_EQ(recordText(gs.gameScores[0]), recordText(today));
    EXPECT_EQ(recordText(gs.allTimeScores[0]), recordText(today));

    // The files changed only inside their tables, and kept their lengths.
    const auto gameAfter = dir.read("quick.snp");
    const auto overlayAfter = dir.read("snaphit.ovl");
    ASSERT_EQ(gameAfter.size(), gameBefore.size());
    ASSERT_EQ(overlayAfter.size(), overlayBefore.size());
    const size_t table = kLevelTableOffset + kLevelTableStride * entry.level;
    const auto gameChanged = differences(gameBefore, gameAfter);
    EXPECT_FALSE(gameChanged.empty());
    for (size_t i : gameChanged) EXPECT_TRUE(i >= table && i < table + kTableBytes) << "game byte " << i;
    EXPECT_EQ(std::memcmp(gameAfter.data() + table, &gs.gameScores, kTableBytes), 0);
    const auto overlayChanged = differences(overlayBefore, overlayAfter);
    EXPECT_FALSE(overlayChanged.empty());
    for (size_t i : overlayChanged)
      EXPECT_TRUE(i >= kAllTimeTableOffset && i < kAllTimeTableOffset + kTableBytes) << "overlay byte " << i;
    for (const PlayerBot::Write& w : bot.writes)
      EXPECT_TRUE(w.file.find("quick.snp") != std::string::npos || w.file.find("snaphit.ovl") != std::string::npos)
          << w.file;
  }

  // A second run of the program lists the stored game and all-time tables;
  // today's table starts empty again.
  PlayerBot again;
  lookIfAsked(again, std::string("quick-") + c.story + "-again");
  again.games = 0;
  const std::string script = "wait 5\nclick " + std::to_string(bot::kListX) + " " +
                             std::to_string(bot::listRowY(1)) + "\nwait 3\nclick " +
                             std::to_string(bot::kHighScoresX) + " " + std::to_string(bot::kHighScoresY) +
                             "\nwait 5\nclick 440 164\nwait 3\nclick 440 164\nwait 3\n" +
                             again.viewCommand("all-time.png") + "key esc\nwait 3\nkey esc\nwait 3\nkey y\n";
  ASSERT_EQ(runHeadless(dir.path(), again.options(), script), 0);
  EXPECT_TRUE(emptyRecord(gs.todayScores[0]));
  EXPECT_EQ(field(gs.gameScores[0].playerName, 7), "Ada    ");
  EXPECT_EQ(field(gs.allTimeScores[0].playerName, 7), "Ada    ");
  // Paging to the game's and the all-time table drew the entry's line.
  // The entry's line, once on the game's page and once on the all-time page.
  EXPECT_EQ(gs.textLines[85], gs.textLines[101]);
  EXPECT_NE(gs.textLines[85].find("Ada"), std::string::npos) << gs.textLines[85];
  EXPECT_EQ(again.textsEqual(gs.textLines[101]).size(), 2u) << gs.textLines[101];
  EXPECT_TRUE(again.writes.empty());
}

INSTANTIATE_TEST_SUITE_P(Players, QuickGame,
                         ::testing::Values(QuickRunCase{"steady", 30, false}, QuickRunCase{"lightning", 3, true}),
                         [](const auto& info) { return std::string(info.param.story); });

TEST(TinyGame, APlayerWhoNeverClicksLosesAPinAtEveryTimeOutAndGetsOnlyTheScoreLine) {
  TempDir dir;
  writeTinyDir(dir, fixtures::tinyGame(2, true));
  PlayerBot bot;
  lookIfAsked(bot, "never");
  bot.missesBefore = [](const PlayerBot::Clue&) { return -1; };
  int pinFlash = 0;  // the fourth flash of the first lost pin
  bot.onPalette = [&](int index, int, int, int) {
    if (index == 1 && gs.clueMisses == 3 && gs.pinsLeft == 3 && ++pinFlash == 4) bot.view("lost-pin.png");
  };
  ASSERT_EQ(runHeadless(dir.path(), bot.options(), bot.startScript()), 0);

  ASSERT_EQ(bot.clues.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bot.clues[i].screen, 1);
    EXPECT_EQ(bot.clues[i].pinsLeft, 3 - i);
  }
  EXPECT_EQ(gs.pinsLeft, 0);
  EXPECT_EQ(gs.lostClueCount, 3);
  EXPECT_EQ(gs.missCount, 9);  // a time-out counts three misses
  EXPECT_EQ(gs.skillRating, 0);
  EXPECT_EQ(gs.score, 0);
  EXPECT_EQ(gs.screenNumber, 0);  // the screen in progress does not count
  // Each time-out sounded the loss of the clue.
  int losses = 0;
  for (size_t i = 0; i + 4 < bot.tones.size(); ++i)
    if (bot.tones[i].hz == 1600 && bot.tones[i + 1].hz == 1200 && bot.tones[i + 2].hz == 900 &&
        bot.tones[i + 3].hz == 450 && bot.tones[i + 4].hz == 225 && bot.tones[i + 4].ticks == 3)
      ++losses;
  EXPECT_EQ(losses, 3);

  // The plain path: the score line alone, at row 172, and no bonus.
  const int over = bot.find("This game is over...");
  ASSERT_GE(over, 0);
  const int line = bot.find("You scored 0!", over);
  ASSERT_GE(line, 0);
  EXPECT_EQ(bot.texts[line].row, 172);
  EXPECT_EQ(bot.texts[line].column, 8);  // 13 characters centred on column 14
  for (const char* absent : {"Screen Bonus!", " Pin Bonus!", "Congratulations!", "You have completed a"})
    EXPECT_FALSE(bot.drew(absent)) << absent;
  // A score of 0 enters no table: no name, no file written.
  EXPECT_EQ(bot.namesTyped, 0);
  EXPECT_TRUE(bot.writes.empty());
}

TEST(TinyGame, MissesCostTriesThenTheThirdMissLosesThePinAndMovesOn) {
  TempDir dir;
  writeTinyDir(dir, fixtures::tinyGame(1, false));
  PlayerBot bot;
  // Clue n is missed n - 1 times before it is found; the fourth is missed
  // three times and lost; the fifth is found at once.
  bot.missesBefore = [](const PlayerBot::Clue& c) { return c.number <= 4 ? c.number - 1 : 0; };
  ASSERT_EQ(runHeadless(dir.path(), bot.options(), bot.startScript()), 0);

  ASSERT_EQ(bot.clues.size(), 5u);
  ASSERT_EQ(bot.hits.size(), 4u);
  const std::vector<int> triesUsed = {0, 1, 2, 0};
  for (size_t i = 0; i < bot.hits.size(); ++i) EXPECT_EQ(bot.hits[i].clueMisses, triesUsed[i]) << "hit " << i + 1;
  // The pin went with the fourth clue, and the game went on to the fifth.
  const std::vector<int> pins = {3, 3, 3, 3, 2};
  for (size_t i = 0; i < bot.clues.size(); ++i) EXPECT_EQ(bot.clues[i].pinsLeft, pins[i]) << "clue " << i + 1;
  EXPECT_EQ(bot.clues[4].missCount, 6);
  EXPECT_EQ(gs.hitCount, 4);
  EXPECT_EQ(gs.lostClueCount, 1);
  EXPECT_EQ(gs.skillRating, 100 * 4 / 10);
  // Each find scored by the tries it left; the lost clue scored nothing.
  const int over = bot.find("This game is over...");
  ASSERT_GE(over, 0);
  std::vector<int32_t> scoreAfter;
  for (size_t i = 1; i < bot.clues.size(); ++i) scoreAfter.push_back(bot.clues[i].score);
  scoreAfter.push_back(bot.texts[over].score);
  const std::vector<int> found = {0, 1, 2, 4};
  for (size_t i = 0; i < found.size(); ++i) {
    const int32_t before = found[i] == 0 ? 0 : scoreAfter[found[i] - 1];
    EXPECT_EQ(scoreAfter[found[i]] - before, pointsFor(bot.hits[i])) << "hit " << i + 1;
  }
  EXPECT_EQ(scoreAfter[3], scoreAfter[2]);
}

TEST(TinyGame, ThePauseHidesThePictureAndTheQuitQuestionCanBeDeclinedOrConfirmed) {
  TempDir dir;
  writeTinyDir(dir, fixtures::tinyGame(2, true));
  PlayerBot bot;
  lookIfAsked(bot, "pause");
  // The picture area as the player saw it when each clue came up, and while
  // the pause screen was up.
  std::vector<std::vector<uint8_t>> pictures;
  std::vector<uint8_t> paused;
  auto picture = [] {
    std::vector<uint8_t> p;
    const auto& px = machine::screenPixels();
    for (int y = 5; y <= 154; ++y)
      for (int x = 7; x <= 206; ++x) p.push_back(px[y * 320 + x]);
    return p;
  };
  int pausedMarker = -1;
  bot.onText = [&](const PlayerBot&, const PlayerBot::Text& t) {
    if (t.colour == bot::kClueColour) pictures.push_back(picture());
    if (t.text == "Game Paused...") {
      paused = picture();
      pausedMarker = gs.markerPos;
    }
  };
  bot.replaceClicks = true;
  bot.extraInput = [&](const PlayerBot::Clue& c) -> std::string {
    const auto hit = PlayerBot::hitPoint(c.clue);
    const std::string click = "click " + std::to_string(fixtures::mouseX(hit->first)) + " " +
                              std::to_string(fixtures::mouseY(hit->second)) + "\n";
    switch (c.number) {
      case 1:  // push the pointer into the corner, look, come back, find it
        return "wait 3\nmove 410 154\nwait 20\n" + bot.viewCommand("paused.png") +
               "move 434 161\nwait 5\n" + click;
      case 2:  // Escape, then any other key goes on
        return "wait 3\nkey esc\nwait 5\n" + bot.viewCommand("quit-question.png") + "key n\nwait 5\n" + click;
      default:  // Escape twice quits
        return "wait 3\nkey esc\nwait 5\nkey esc\n";
    }
  };
  ASSERT_EQ(runHeadless(dir.path(), bot.options(), bot.startScript()), 0);

  const int pausedAt = bot.find("Game Paused...");
  ASSERT_GE(pausedAt, 0);
  EXPECT_EQ(bot.texts[pausedAt].row, 82);
  EXPECT_EQ(bot.texts[pausedAt].column, 8);
  ASSERT_FALSE(paused.empty());
  // Only the background and the message are left of the picture.
  EXPECT_EQ(std::set<uint8_t>(paused.begin(), paused.end()), (std::set<uint8_t>{1, 15}));
  ASSERT_EQ(bot.clues.size(), 3u);
  ASSERT_EQ(bot.hits.size(), 2u);
  // The marker stood still while the game was paused.
  EXPECT_LE(bot.hits[0].markerPos - pausedMarker, 2);
  // After the pause and after the declined question the picture was back.
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[1], pictures[0]);
  EXPECT_EQ(pictures[2], pictures[0]);
  EXPECT_EQ(bot.textsEqual("Do you really").size(), 2u);
  // The second Escape ended the game at once: no end-of-game screens.
  EXPECT_EQ(gs.gameOver, -1);
  EXPECT_EQ(gs.hitCount, 2);
  EXPECT_EQ(gs.pinsLeft, 3);
  EXPECT_FALSE(bot.drew("This game is over..."));
  EXPECT_TRUE(bot.writes.empty());
}

TEST(GrandTour, AllTenPicturesFoundEarnPinsUpToTenAndFullBonusesWithoutAnAdjustment) {
  TempDir dir;
  ASSERT_TRUE(copyDemoInto(dir.path())) << "no demo built in " << demoFolder();
  PlayerBot bot;
  lookIfAsked(bot, "tour-complete");
  bot.listRow = 0;
  bot.aimTicks = [](const PlayerBot::Clue&) { return 60; };  // a careful player
  ASSERT_EQ(runHeadless(dir.path(), bot.options(), bot.startScript()), 0);

  ASSERT_EQ(bot.clues.size(), 200u);
  EXPECT_EQ(gs.screenCount, 10);
  EXPECT_EQ(gs.hitCount, 200);
  // A pin for every picture finished from the fourth on, seen at the next
  // picture's first clue.
  for (int screen = 1; screen <= 10; ++screen) {
    const PlayerBot::Clue& first = bot.clues[(screen - 1) * 20];
    EXPECT_EQ(first.screen, screen);
    EXPECT_EQ(first.pinsLeft, screen <= 4 ? 3 : screen - 1) << "screen " << screen;
  }
  EXPECT_EQ(gs.pinsLeft, 10);

  const int over = bot.find("This game is over...");
  ASSERT_GE(over, 0);
  const int congrats = bot.find("Congratulations!", over);
  ASSERT_GE(congrats, 0);
  // 10 pictures x 100 and 10 pins x 300; a full-length game is not adjusted.
  EXPECT_EQ(gs.score, bot.texts[over].score + 1000 + 3000);
  EXPECT_FALSE(bot.drew("You have completed a"));
  EXPECT_EQ(bot.texts[congrats + 1].text, "You scored " + std::to_string(gs.score) + "!");
  // The four-level game's own table is at its fixed place in the file.
  const auto file = dir.read("tour.snp");
  ASSERT_GE(file.size(), static_cast<size_t>(kGameTableOffset + kTableBytes));
  EXPECT_EQ(std::memcmp(file.data() + kGameTableOffset, &gs.gameScores, kTableBytes), 0);
  EXPECT_EQ(std::atoi(field(gs.gameScores[0].scoreText, 5).c_str()), gs.score);
}

TEST(TinyGame, PinsLostOnTheFourthPicturePayThreePictureBonusesAndNoPinBonus) {
  TempDir dir;
  writeTinyDir(dir, fixtures::tinyGame(5, true));
  PlayerBot bot;
  // Sure-handed on the first three pictures, then the player stops clicking.
  bot.missesBefore = [](const PlayerBot::Clue& c) { return c.screen <= 3 ? 0 : -1; };
  bot.aimTicks = [](const PlayerBot::Clue&) { return 60; };
  ASSERT_EQ(runHeadless(dir.path(), bot.options(), bot.startScript()), 0);

  ASSERT_EQ(bot.clues.size(), 63u);
  EXPECT_EQ(bot.clues.back().screen, 4);
  EXPECT_EQ(gs.pinsLeft, 0);
  EXPECT_EQ(gs.screenNumber, 3);  // the fourth picture does not count

  const int over = bot.find("This game is over...");
  ASSERT_GE(over, 0);
  EXPECT_GE(bot.find("Screen Bonus!", over), 0);
  EXPECT_FALSE(bot.drew(" Pin Bonus!"));
  EXPECT_FALSE(bot.drew("You have completed a"));  // no pin left: no adjustment
  EXPECT_EQ(gs.score, bot.texts[over].score + 300);
  // The bands of pictures 3, 2, 1 lit up in turn (palette entry 14 flashes
  // nine times for each).
  int flashes = 0;
  for (const auto& p : bot.palettes)
    if (p.index == 14 && !(p == TracedPalette{14, 60, 45, 30}) && !(p == TracedPalette{14, 18, 28, 14}))
      ++flashes;
  EXPECT_EQ(flashes, 3 * 9);
  const int congrats = bot.find("Congratulations!", over);
  ASSERT_GE(congrats, 0);
  EXPECT_EQ(bot.texts[congrats + 1].text, "You scored " + std::to_string(gs.score) + "!");
  EXPECT_EQ(bot.namesTyped, 1);
}

TEST(TinyGame, TwoGamesInOneSittingFillTodaysTableBestFirstUnderTheSameHighlightedGame) {
  TempDir dir;
  writeTinyDir(dir, fixtures::tinyGame(1, false));
  PlayerBot bot;
  bot.games = 2;
  bot.listRow = 1;  // "Tiny Game 2"
  // Quick the first time, slower the second.
  bot.aimTicks = [&](const PlayerBot::Clue& c) { return c.game == 1 ? 10 : 60; };
  bot.onText = [&](const PlayerBot&, const PlayerBot::Text& t) {
    if (t.text == "-Enter Your Name-") bot.name = bot.namesTyped == 0 ? "Ann" : "Bob";
  };
  ASSERT_EQ(runHeadless(dir.path(), bot.options(), bot.startScript()), 0);

  ASSERT_EQ(bot.gamesStarted, 2);
  EXPECT_EQ(bot.namesTyped, 2);
  // Back on the home screen after the first game, the same game was lit.
  const int firstEnd = bot.find(" exit...");
  ASSERT_GE(firstEnd, 0);
  bool relit = false;
  for (size_t i = firstEnd; i < bot.texts.size() && !relit; ++i)
    relit = bot.texts[i].colour == 5 && bot.texts[i].text.rfind("*Tiny Game 2", 0) == 0;
  EXPECT_TRUE(relit);

  const int32_t first = std::atoi(field(gs.todayScores[0].scoreText, 5).c_str());
  const int32_t second = std::atoi(field(gs.todayScores[1].scoreText, 5).c_str());
  EXPECT_GT(first, second);
  EXPECT_EQ(second, gs.score);
  EXPECT_EQ(field(gs.todayScores[0].playerName, 7), "Ann    ");
  EXPECT_EQ(field(gs.todayScores[1].playerName, 7), "Bob    ");
  EXPECT_EQ(field(gs.todayScores[0].gameCode, 5), "TINY2");
  for (const ScoreTable* table : {&gs.gameScores, &gs.allTimeScores}) {
    EXPECT_EQ(recordText((*table)[0]), recordText(gs.todayScores[0]));
    EXPECT_EQ(recordText((*table)[1]), recordText(gs.todayScores[1]));
  }
  // The game's table went to the level-1 game's place in the file.
  const auto file = dir.read("tiny.snp");
  const size_t table = kLevelTableOffset + kLevelTableStride * 1;
  ASSERT_GE(file.size(), table + kTableBytes);
  EXPECT_EQ(std::memcmp(file.data() + table, &gs.gameScores, kTableBytes), 0);
}

TEST(TinyGame, WithCamOnAPatientPlayerIsPulledOntoEachObjectAndScoresNineTenths) {
  TempDir dir;
  writeTinyDir(dir, fixtures::tinyGame(1, false));
  PlayerBot bot;
  bot.switchCamOn = true;
  // The player waits for the pointer to be pulled and clicks where it rests.
  bot.replaceClicks = true;
  bot.extraInput = [](const PlayerBot::Clue&) { return std::string("wait 250\nclick\n"); };
  ASSERT_EQ(runHeadless(dir.path(), bot.options(), bot.startScript()), 0);

  EXPECT_NE(gs.camOn, 0);
  ASSERT_EQ(bot.clues.size(), 5u);
  ASSERT_EQ(bot.hits.size(), 5u);
  EXPECT_EQ(gs.missCount, 0);
  const int over = bot.find("This game is over...");
  ASSERT_GE(over, 0);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("hit " + std::to_string(i + 1));
    EXPECT_TRUE(bot.hits[i].camOn);
    EXPECT_GT(bot.hits[i].markerPos, 35);  // the pull starts after 18 marker rows
    const int32_t after = i + 1 < 5 ? bot.clues[i + 1].score : bot.texts[over].score;
    EXPECT_EQ(after - bot.clues[i].score, pointsFor(bot.hits[i]));
  }
}
