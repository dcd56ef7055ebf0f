// The high-score pages over the home screen, with Clear and Again.
#include <gtest/gtest.h>

#include "game/scores/scores.h"
#include "game/shell/home_screen.h"

namespace {

// Drives the high-score pages with scripted clicks and keys and checks what they leave in memory,
// in the files and on screen. The HighScores rig does the whole run in its constructor: it writes
// the files, fills the tables and text lines, saves the screen and calls showHighScores. A test
// body therefore only inspects the aftermath, through the rig's members, gs and the trace. Two
// tests use a plain Rig because they need other text lines or a key fed before the call.
const std::string& kForward = kPanelForwardClick;
const std::string& kBack = kPanelBackClick;
// Script x goes past the 320 columns of the saved screen, so these coordinates are not pixel
// columns.
const std::string kClear = "click 540 8";

// Both sizes reach beyond the 250-byte tables, which end at 67 + 250 = 317 here and at 32 + 250 =
// 282 in the overlay, so damage behind a table shows up too.
constexpr int kGameFileSize = 1200;
constexpr int kOverlaySize = 400;

ScoreTable fullTable(const std::string& name) {
  ScoreTable t{};
  // Scores fall from 1000 to 550 in steps of 50, so the table is already in order and no entry is
  // empty.
  for (int i = 0; i < 10; ++i) t[i] = fixtures::scoreRecord("G1", name, 1000 - 50 * i, 100, 900);
  return t;
}

// Three full tables whose names tell them apart, their pages' headings and
// lines, over a patterned screen; the files hold patterned bytes.
struct HighScores : Rig {
  // Order matters: the tables and lines must be in place before the call, and the sound setting is
  // made after start.
  explicit HighScores(const std::string& script, int16_t soundOn = -1) : Rig(kAtHome) {
    dir->write("g.snp", patternedBytes(kGameFileSize));
    dir->write("snaphit.ovl", patternedBytes(kOverlaySize));
    start(script);
    setCatalogue(1, "g.snp");
    gs.soundOn = soundOn;
    struct Page {
      ScoreTable* table;
      int base;
      const char* name;
    };
    for (const Page& p : {Page{&gs.todayScores, 64, "Today"}, Page{&gs.gameScores, 80, "Game"},
                          Page{&gs.allTimeScores, 96, "Ever"}}) {
      *p.table = fullTable(p.name);
      gs.textLines[p.base + 1] = std::string(p.name) + " heading";
      for (int i = 0; i < 10; ++i) gs.textLines[p.base + 5 + i] = formatScoreLine((*p.table)[i]);
    }
    paintPattern();
    // Taken after the pattern is painted and before the pages open, so it is the picture that
    // leaving has to restore.
    before = machine::screenPixels();
    // Stays false in the tests whose script has no step that leaves the pages, and is true after
    // Escape or Main Screen.
    closed = call([] { showHighScores(); });
  }
  std::array<uint8_t, 320 * 200> before{};
  bool closed = false;

  // Tells whether the label is there by looking for pixels in colour 5 within its box.
  bool backLabelShown() const { return countColour(75, 159, 98, 169, 5) > 0; }
  bool forwardLabelShown() const { return countColour(212, 159, 235, 169, 5) > 0; }
  // The heading of the page drawn last.
  std::string lastHeading() const {
    // The loop runs through the whole trace, so a later heading replaces an earlier one; the
    // result is empty if none was drawn.
    std::string h;
    for (const auto& t : trace.texts)
      if (t.row == 23 && t.column == 4) h = t.text;
    return h;
  }
};

// Every step is followed by a wait of 2, but last is appended as it is and must bring its own line
// ends.
std::string steps(const std::vector<std::string>& lines, const std::string& last = "") {
  std::string s = "wait 3\n";
  for (const auto& l : lines) s += l + "\nwait 2\n";
  return s + last;
}

TEST(HighScoreScreen, ClearWantsASecondClickOnTheTableOnShow) {
  struct Case {
    const char* story;
    std::vector<std::string> steps;
    // A pointer to member, so one row can name the table to expect empty in gs whichever page it
    // is on.
    ScoreTable GameState::*cleared;  // nullptr: nothing cleared
    const char* file;
    int offset;
  };
  const std::vector<std::string> twice{kClear, kClear};
  const std::vector<std::string> away{kClear, "move 300 100"};
  // Turns forward the given number of pages from today's table, then plays the steps.
  auto on = [](int forwards, std::vector<std::string> then) {
    std::vector<std::string> s(forwards, kForward);
    s.insert(s.end(), then.begin(), then.end());
    return s;
  };
  // The edge rows show two different areas. A first click must fall in the hot area, which
  // includes (526, 13) but, as the paging test shows, neither x 525 nor y 14. Once the button
  // reads "Again", the pointer may go as far as (524, 14) and still confirm; x 523 or y 15
  // cancels.
  const Case cases[] = {
      {"page 5 cleared twice: memory only", on(0, twice), &GameState::todayScores, nullptr, 0},
      {"page 6 cleared twice: the game file", on(1, twice), &GameState::gameScores, "g.snp", 67},
      {"page 7 cleared twice: the overlay", on(2, twice), &GameState::allTimeScores,
       "snaphit.ovl", 32},
      {"page 5 with the pointer moved off", on(0, away), nullptr, nullptr, 0},
      {"page 6 with the pointer moved off", on(1, away), nullptr, nullptr, 0},
      {"page 7 with the pointer moved off", on(2, away), nullptr, nullptr, 0},
      {"still on the button at its edge (524, 14)", {kClear, "move 524 14", "click 524 14"},
       &GameState::todayScores, nullptr, 0},
      {"just left of it", {kClear, "move 523 8", "click 523 8"}, nullptr, nullptr, 0},
      {"Clear at the corner of its hot area (526, 13)", {"click 526 13", "click 526 13"},
       &GameState::todayScores, nullptr, 0},
      {"just below it", {kClear, "move 540 15", "click 540 15"}, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    HighScores run(steps(c.steps));
    EXPECT_FALSE(run.closed);
    // All three tables are compared in every case, so clearing one page must leave the other two
    // as they were.
    for (auto [table, name] : {std::pair{&GameState::todayScores, "Today"},
                               std::pair{&GameState::gameScores, "Game"},
                               std::pair{&GameState::allTimeScores, "Ever"}}) {
      const auto& records = gs.*table;
      const ScoreTable expected = table == c.cleared ? ScoreTable{} : fullTable(name);
      EXPECT_EQ(std::memcmp(records.data(), expected.data(), 250), 0) << name;
    }
    auto game = patternedBytes(kGameFileSize);
    auto overlay = patternedBytes(kOverlaySize);
    if (c.file) {
      auto& bytes = std::string(c.file) == "g.snp" ? game : overlay;
      // Clearing writes zeros over the stored table alone; the patterned bytes on both sides must
      // survive.
      std::fill(bytes.begin() + c.offset, bytes.begin() + c.offset + 250, 0);
    }
    EXPECT_EQ(run.dir->read("g.snp"), game);
    EXPECT_EQ(run.dir->read("snaphit.ovl"), overlay);
    // "Again" came and went; the button reads "Clear" at the end.
    EXPECT_TRUE(run.trace.drew("Again"));
    EXPECT_EQ(run.trace.texts.back().text, "Clear");
    // The first click gives 2200 Hz, and a confirming click adds 2200 and 2400. A cancelled clear
    // adds nothing.
    const std::vector<int> tones =
        c.cleared ? std::vector<int>{2200, 2200, 2400} : std::vector<int>{2200};
    EXPECT_EQ(run.trace.toneHz(), tones);
    if (c.cleared) {
      EXPECT_EQ(countColour(24, 54, 288, 145, 5), 0) << "the entry lines are wiped";
      EXPECT_GT(countColour(24, 22, 288, 30, 5), 0) << "the heading stays";
    }
  }
}

TEST(HighScoreScreen, ClearingWithSoundOffIsSilent) {
  HighScores run(steps({kClear, kClear}), 0);
  EXPECT_TRUE(run.trace.tones.empty());
  EXPECT_EQ(scoreValue(gs.todayScores[0]), 0);
}

TEST(HighScoreScreen, PagingShowsTheTablesAndTheirButtons) {
  struct Case {
    const char* story;
    std::vector<std::string> clicks;
    std::string heading;
    bool back, forward;
  };
  // Paging stops at both ends instead of wrapping round, and a button without a label does nothing
  // when clicked. The last row also clicks just outside the hot area of Clear, at y 14 and x 525.
  const Case cases[] = {
      {"it opens on today's table", {}, "Today heading", false, true},
      {"back on today's page does nothing", {kBack}, "Today heading", false, true},
      {"forward to the game's table", {kForward}, "Game heading", true, true},
      {"the all-time table is the last", {kForward, kForward}, "Ever heading", true, false},
      {"forward on the last page does nothing", {kForward, kForward, kForward}, "Ever heading",
       true, false},
      {"back from the last page", {kForward, kForward, kBack}, "Game heading", true, true},
      {"back to today's page", {kForward, kBack}, "Today heading", false, true},
      {"clicks off the buttons do nothing", {"click 200 164", "click 500 8", "click 540 14", "click 525 8"},
       "Today heading", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    HighScores run(steps(c.clicks));
    EXPECT_EQ(run.lastHeading(), c.heading);
    EXPECT_EQ(run.backLabelShown(), c.back);
    EXPECT_EQ(run.forwardLabelShown(), c.forward);
  }
}

TEST(HighScoreScreen, TurningAPageLeavesNothingOfThePageBefore) {
  struct Case {
    const char* story;
    std::vector<std::string> clicks;
    int page;
  };
  const Case cases[] = {
      {"forward to the game's table", {kForward}, 6},
      {"forward to the all-time table", {kForward, kForward}, 7},
      {"back from the all-time table", {kForward, kForward, kBack}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Rig run(kAtHome);
    run.start(steps(c.clicks));
    // Solid lines on the other pages; the page turned to is short and sparse.
    for (int e = 65; e <= 112; ++e) gs.textLines[e] = std::string(35, '\xdb');
    std::vector<TextAt> page;
    for (int t = 1; t <= 16; ++t) {
      const int e = 16 * (c.page - 1) + t;
      gs.textLines[e] = std::string(t % 2 ? "." : "");
      page.push_back({8 * t + 15, 4, gs.textLines[e], 5});
    }
    EXPECT_FALSE(run.call([] { showHighScores(); }));
    EXPECT_TRUE(showsOnly(run, 14, 22, 303, 152, 1, page));
  }
}

TEST(HighScoreScreen, AnEscapeTypedBeforeItOpenedDoesNotCloseIt) {
  Rig run(kAtHome);
  run.start("wait 20\n");
  // The key is queued before the pages open, so the call has to discard it; otherwise the pages
  // would close at once.
  machine::feedKey("\x1b");
  EXPECT_FALSE(run.call([] { showHighScores(); }));
}

TEST(HighScoreScreen, LeavingPutsTheHomeScreenBack) {
  struct Case {
    const char* story;
    std::string script;
  };
  // The ways out are tried from different pages and after a clear, because each of these leaves a
  // different picture to be undone.
  const Case cases[] = {
      {"Escape on today's page", steps({}, "key esc\nwait 2\n")},
      {"Escape on the game's page", steps({kForward}, "key esc\nwait 2\n")},
      {"Main Screen on the all-time page", steps({kForward, kForward}, "click 300 164\n")},
      {"Main Screen after clearing", steps({kClear, kClear}, "click 300 164\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    HighScores run(c.script);
    EXPECT_TRUE(run.closed);
    // Compared inside EXPECT_TRUE, so a failure does not print two arrays of 64000 bytes.
    EXPECT_TRUE(machine::screenPixels() == run.before);
    EXPECT_EQ(paletteEntry(1), (std::array<int, 3>{56, 57, 32}));
    EXPECT_FALSE(machine::pointer().shown);
  }
}

}  // namespace
