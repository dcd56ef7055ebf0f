// Typing a name for a new high-score entry.
#include <gtest/gtest.h>

#include "game/scores/scores.h"
#include "game/shell/home_screen.h"

namespace {

constexpr int kRefusal = 2500;
// A listing line as recordScore leaves it while the name is typed.
const std::string kEditedLine = "G1    -------   500   10.0  100.0";

// The all-time page with a new entry on line 103 (its third entry).
struct NameEntry : Rig {
  // The leading 15 ticks let the name page appear before the first key, because keys typed earlier
  // are dropped. The state is set after start, which begins with a fresh one, and before the call,
  // which draws from it.
  explicit NameEntry(const std::string& keys, int16_t soundOn = -1, int16_t element = 103) : Rig(kAtHome) {
    start("wait 15\n" + keys + "\nwait 3\n");
    gs.soundOn = soundOn;
    gs.textLines[97] = "   ---All Time High Scores---     ";
    gs.textLines[101] = "AAAA  Ann       900   12.3   70.0";
    gs.textLines[103] = kEditedLine;
    // The name is assigned only when enterName returns. If the script runs out without ending the
    // entry, call stops at the tick limit, returned is false and name stays empty.
    returned = call([&] { name = enterName(element); });
  }
  bool returned = false;
  std::string name;
  int refusals() const {
    int n = 0;
    // The comparison adds 1 for a 2500 Hz tone and 0 for others, so the 2000 Hz blips heard with
    // sound on are not counted.
    for (int hz : trace.toneHz()) n += hz == kRefusal;
    return n;
  }
};

TEST(NameEntry, KeysMakeTheName) {
  struct Case {
    const char* story;
    std::string keys;
    std::string name;
    int refusals;
  };
  // Seven characters fit, so the H of ABCDEFGH sounds one refusal and is dropped. In "a{~b" the
  // codes 123 and 126 are refused one by one, which gives two tones and leaves "ab".
  const Case cases[] = {
      {"Enter at once gives an empty name", "key enter", "", 0},
      {"Escape ends the entry too; it does not cancel", "type Bo\nkey esc", "Bo", 0},
      {"an eighth character is refused once", "type ABCDEFGH\nkey enter", "ABCDEFG", 1},
      {"a blank is a character, also the first", "key space\ntype z\nkey enter", " z", 0},
      {"codes above 122 are refused", "type a{~b\nkey enter", "ab", 2},
      {"control keys are refused", "key tab\ntype a\nkey code 1\nkey enter", "a", 2},
      {"keys without a character are refused", "key up\ntype a\nkey f1\nkey enter", "a", 2},
      {"Backspace on an empty name is refused", "key backspace\ntype a\nkey enter", "a", 1},
      {"Backspace drops the last character", "type abc\nkey backspace\nkey enter", "ab", 0},
      {"Backspace to empty and type again", "type a\nkey backspace\ntype xy\nkey enter", "xy",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    NameEntry run(c.keys);
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(run.name, c.name);
    EXPECT_EQ(run.refusals(), c.refusals);
  }
}

// Turning sound off silences the three 2000 Hz blips but not the refusal. A plain Enter with sound
// on gives the blips and no refusal.
TEST(NameEntry, RefusalsSoundEvenWithSoundOff) {
  NameEntry run("key backspace\nkey enter", 0);
  EXPECT_EQ(run.trace.toneHz(), (std::vector<int>{kRefusal})) << "no blips, one refusal";
  NameEntry withSound("key enter", -1);
  EXPECT_EQ(withSound.trace.toneHz(), (std::vector<int>{2000, 2000, 2000}));
}

TEST(NameEntry, AClickInTheNameBoxEndsTheEntryAndAClickElsewhereIsIgnored) {
  // The click at row 100 misses the box and must leave the entry open, so the later b still joins
  // Bo before the click at row 165 ends it.
  NameEntry run("type Bo\nwait 1\nclick 300 100\nwait 1\ntype b\nwait 1\nclick 300 165");
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(run.name, "Bob");
  // The box takes clicks at x 146 to 468 and y 159 to 170, edges included. These points lie one or
  // two steps beyond an edge; the corners further down are the last points inside.
  for (const char* outside : {"click 300 158", "click 144 165", "click 470 165", "click 145 165",
                              "click 469 165", "click 300 171"}) {
    SCOPED_TRACE(outside);
    NameEntry stays(std::string("type Bo\nwait 1\n") + outside);
    EXPECT_FALSE(stays.returned);
  }
  for (const char* corner : {"click 146 159", "click 468 170"}) {
    SCOPED_TRACE(corner);
    NameEntry ends(std::string("type Bo\nwait 1\n") + corner);
    EXPECT_TRUE(ends.returned);
    EXPECT_EQ(ends.name, "Bo");
  }
}

TEST(NameEntry, TheEditedLineIsHighlightedAndTheNameDrawnInItsColumn) {
  NameEntry run("type a\nkey backspace\nkey enter");
  const int row = 8 * (103 - 96) + 15;
  auto drawn = [&](int column, int colour, const std::string& text) {
    return run.trace.drew(TracedText{row, column, colour, text});
  };
  // The line is drawn in three pieces starting at column 4: six characters of code and blank, the
  // seven of the name at 4 + 6 = 10, and the rest from index 13 at 4 + 13 = 17.
  EXPECT_TRUE(drawn(4, 3, "G1    "));
  EXPECT_TRUE(drawn(10, 2, "-------"));
  ASSERT_EQ(kEditedLine.size(), 33u);
  EXPECT_TRUE(drawn(17, 3, kEditedLine.substr(13)));
  // Typing rubs out the hyphen in colour 1 and draws the name in colour 2.
  EXPECT_TRUE(drawn(10, 1, "-"));
  EXPECT_TRUE(drawn(10, 2, "a"));
  // Backspace after one character rubs out "a------" and shows "-------" again.
  EXPECT_TRUE(drawn(10, 1, "a------"));
  // One drawing comes from the page as it opens, the other from the Backspace.
  EXPECT_EQ(run.trace.textsEqual("-------").size(), 2u);
  // The page lines and the box.
  EXPECT_TRUE(run.trace.drew("   ---All Time High Scores---     "));
  EXPECT_EQ(run.trace.textsEqual("-Enter Your Name-")[0].row, 162);
  EXPECT_EQ(paletteEntry(1), (std::array<int, 3>{55, 55, 45}));
  EXPECT_EQ(paletteEntry(2), (std::array<int, 3>{1, 47, 1}));
  EXPECT_EQ(Rig::pixel(0, 0), 5);
  EXPECT_EQ(Rig::pixel(100, 160), 4);
  // Typing and rubbing out happen with the pointer off the screen.
  for (const auto& x : run.trace.texts) EXPECT_FALSE(x.pointerShown) << x.text;
  // The pointer is confined and hidden on return.
  const auto p = machine::pointer();
  EXPECT_FALSE(p.shown);
  EXPECT_EQ(p.xMin, 10);
  EXPECT_EQ(p.yMax, 182);
}

TEST(NameEntry, KeysTypedBeforeThePageAppearedAreLost) {
  Rig run(kAtHome);
  run.start("wait 15\ntype Al\nkey enter\nwait 3\n");
  gs.soundOn = -1;
  // These keys are queued after start and before the call, so they are already waiting when
  // enterName begins. If they were kept, the entry would end at once with the name Q.
  machine::feedKey("Q");
  machine::feedKey("\r");
  std::string name = "?";
  EXPECT_TRUE(run.call([&] { name = enterName(103); }));
  EXPECT_EQ(name, "Al");
}

// Element 500 belongs to none of the listing pages, so there is no line to highlight, yet the
// typed name must still come back.
TEST(NameEntry, AnElementOffTheListingPagesIsNotEdited) {
  NameEntry run("type a\nkey enter", -1, 500);
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(run.name, "a");
}

}  // namespace
