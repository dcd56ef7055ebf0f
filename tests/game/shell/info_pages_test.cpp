// The seven information pages over the home screen.
#include <gtest/gtest.h>

#include "game/shell/home_screen.h"
#include "game/shell/shell.h"

namespace {

const std::string& kForward = kPanelForwardClick;
const std::string& kBack = kPanelBackClick;
const std::string& kMainScreen = kPanelMainScreenClick;

std::string lineText(int element) { return "Text line " + std::to_string(element); }

// Every textLines element 1..112 reads "Text line N".
void fillTextLines() {
  // Seven pages of 16 lines make 112 elements, counted from 1.
  for (int e = 1; e <= 112; ++e) gs.textLines[e] = lineText(e);
}

// The first wait lets the panel open, and the tick after each click lets it be handled before the
// next one. last is appended as it stands, so it must bring its own line end.
std::string clicks(const std::vector<std::string>& lines, const std::string& last = "") {
  std::string s = "wait 3\n";
  for (const auto& l : lines) s += l + "\nwait 1\n";
  return s + last;
}

// The pages open over a pattern, with `script` as input; returns whether the
// panel closed by itself.
struct Pages : Rig {
  // The texts and the pattern are put in place after start, which resets state and machine, and
  // before the call, which draws over them. If the script does not close the panel, the rig stops
  // at its tick limit and the open panel can be examined.
  explicit Pages(const std::string& script) : Rig(kAtHome) {
    start(script);
    fillTextLines();
    paintPattern();
    closed = call([] { showInformationPages(); });
  }
  bool closed = false;
  // Button labels are in colour 5 on a face of colour 4.
  bool backLabelShown() const { return countColour(75, 159, 98, 169, 5) > 0; }
  // Click columns are twice the pixel columns: this button takes clicks at 420 to 468, and its
  // label is looked for at pixels 212 to 235.
  bool forwardLabelShown() const { return countColour(212, 159, 235, 169, 5) > 0; }
  // The number is drawn again when the page turns, so the last match belongs to the page on show.
  // An empty result means that no number was drawn.
  std::string lastPageNumber() const {
    std::string n;
    for (const auto& t : trace.texts)
      if (t.row == 8 && t.column == 36 && t.colour == 5) n = t.text;
    return n;
  }
};

TEST(InformationPages, PagingShowsEachPageAndItsButtons) {
  struct Case {
    const char* story;
    std::vector<std::string> clicks;
    std::string page;
    bool back, forward;
  };
  // The panel opens on page 1, so six forward clicks reach page 7.
  const std::vector<std::string> toSeven(6, kForward);
  std::vector<std::string> sevenThenBack = toSeven;
  sevenThenBack.push_back(kBack);
  std::vector<std::string> pastSeven = toSeven;
  pastSeven.push_back(kForward);
  // Clicks past either end leave the page as it is. The corner cases fix the button areas with
  // their edges included: back at x 146 to 194 and forward at 420 to 468, both at y 158 to 170.
  const Case cases[] = {
      {"the panel opens on page 1 without a back label", {}, " 1", false, true},
      {"back on page 1 does nothing", {kBack}, " 1", false, true},
      {"forward to page 2 shows the back label", {kForward}, " 2", true, true},
      {"page 7 has no forward label", toSeven, " 7", true, false},
      {"forward on page 7 does nothing", pastSeven, " 7", true, false},
      {"back from page 7 shows the forward label again", sevenThenBack, " 6", true, true},
      {"back to page 1 removes the back label", {kForward, kBack}, " 1", false, true},
      {"clicks between the buttons or above them do nothing",
       {"click 200 164", "click 410 164", "click 440 150", "click 440 171"}, " 1", false, true},
      {"forward at its top left corner", {"click 420 158"}, " 2", true, true},
      {"forward at its bottom right corner", {"click 468 170"}, " 2", true, true},
      {"just beside forward, and just beside Main Screen",
       {"click 419 164", "click 469 164", "click 211 164", "click 403 164"}, " 1", false, true},
      {"back at its top left corner", {kForward, "click 146 158"}, " 1", false, true},
      {"back at its bottom right corner", {kForward, "click 194 170"}, " 1", false, true},
      {"just beside back, above it and below it",
       {kForward, "click 145 164", "click 195 164", "click 170 157", "click 170 171"}, " 2", true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Pages run(clicks(c.clicks));
    EXPECT_FALSE(run.closed);
    EXPECT_EQ(run.lastPageNumber(), c.page);
    EXPECT_EQ(run.backLabelShown(), c.back);
    EXPECT_EQ(run.forwardLabelShown(), c.forward);
    // The last page drawn is the one on show, with its 16 lines in order.
    const int page = c.page[1] - '0';
    // Each page drawn adds its lines to this list, so the pages visited follow one another and the
    // last 16 texts are those on show. For page 6 they must be elements 81 to 96.
    std::vector<std::string> shown;
    for (const auto& t : run.trace.texts)
      if (t.column == 4 && t.colour == 5) shown.push_back(t.text);
    // Without 16 entries the subtraction below would wrap round, so the test stops here.
    ASSERT_GE(shown.size(), 16u);
    for (int k = 1; k <= 16; ++k)
      EXPECT_EQ(shown[shown.size() - 16 + (k - 1)], lineText(16 * (page - 1) + k));
  }
}

TEST(InformationPages, TurningAPageLeavesNothingOfThePageBefore) {
  struct Case {
    const char* story;
    std::vector<std::string> clicks;
    int page;
  };
  const Case cases[] = {
      {"forward from page 1", {kForward}, 2},
      {"back from page 3", {kForward, kForward, kBack}, 2},
      {"forward to the last page", std::vector<std::string>(6, kForward), 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Rig run(kAtHome);
    run.start(clicks(c.clicks));
    // Solid lines the full width of the text column on every page but the
    // one turned to, which is short and sparse.
    for (int e = 1; e <= 112; ++e) gs.textLines[e] = std::string(35, '\xdb');
    std::vector<TextAt> page;
    // Odd lines hold a single dot and even ones nothing, so a remnant of the solid lines shows
    // even where the new page draws no text. The rows run from 8 + 15 = 23 to 8 * 16 + 15 = 143.
    for (int k = 1; k <= 16; ++k) {
      const int e = 16 * (c.page - 1) + k;
      gs.textLines[e] = std::string(k % 2 ? "." : "");
      // The text is copied into page, because showsOnly starts the rig afresh and so resets gs
      // before it draws the expected picture.
      page.push_back({8 * k + 15, 4, gs.textLines[e], 5});
    }
    // The panel must still be open here, since closing it would have put the earlier screen back.
    EXPECT_FALSE(run.call([] { showInformationPages(); }));
    page.push_back({8, 36, " " + std::to_string(c.page), 5});
    page.push_back({9, 16, "Snap-Hit!", 3});
    // The panel above its buttons holds the title, the number and the lines.
    EXPECT_TRUE(showsOnly(run, 14, 7, 303, 152, 1, page));
  }
}

TEST(InformationPages, ClosingPutsTheScreenBackExactly) {
  struct Case {
    const char* story;
    std::string script;
  };
  // Leaving from pages 4 and 7 as well as page 1 checks that the saved screen survives the turning
  // of pages. The corner clicks show that Main Screen reaches from 212, 158 to 402, 170.
  const Case cases[] = {
      {"Escape on page 1", clicks({}, "key esc\nwait 2\n")},
      {"Escape on page 4", clicks({kForward, kForward, kForward}, "key esc\nwait 2\n")},
      {"Main Screen on page 7", clicks(std::vector<std::string>(6, kForward), kMainScreen + "\n")},
      {"Main Screen at its top left corner", clicks({}, "click 212 158\n")},
      {"Main Screen at its bottom right corner", clicks({}, "click 402 170\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Rig run(kAtHome);
    run.start(c.script);
    fillTextLines();
    paintPattern();
    // This has to be a copy, because the call draws on the same screen.
    const auto before = machine::screenPixels();
    EXPECT_TRUE(run.call([] { showInformationPages(); }));
    EXPECT_TRUE(machine::screenPixels() == before);
    // The pixels hold only colour numbers, so equal pixels do not prove equal colours. Entry 1 is
    // changed while the panel is open and must be set back separately.
    EXPECT_EQ(paletteEntry(1), (std::array<int, 3>{56, 57, 32}));
  }
}

TEST(InformationPages, WhileOpenTheBackgroundIsLightAndTheTextsStandWhereTheyBelong) {
  // This script closes nothing, so the checks below see the panel while it is open.
  Pages run("wait 3\n");
  EXPECT_EQ(paletteEntry(1), (std::array<int, 3>{55, 55, 45}));
  // These two points lie on opposite corners of the panel's edge in colour 5, while 20, 20 is
  // inside it on the background.
  EXPECT_EQ(Rig::pixel(13, 4), 5);
  EXPECT_EQ(Rig::pixel(304, 195), 5);
  EXPECT_EQ(Rig::pixel(20, 20), 1);
  const auto title = run.trace.textsEqual("Snap-Hit!");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].row, 9);
  EXPECT_EQ(title[0].column, 16);
  EXPECT_EQ(title[0].colour, 3);
  ASSERT_TRUE(run.trace.drew(kMakerAddress));
  EXPECT_EQ(run.trace.textsEqual(kMakerAddress)[0].row, 186);
  EXPECT_EQ(run.trace.textsEqual("Main Screen")[0].column, 15);
}

TEST(InformationPages, KeysTypedBeforeOpeningAreIgnored) {
  Rig run(kAtHome);
  run.start("wait 20\n");
  fillTextLines();
  // Both keys are already waiting when the panel opens. The script itself sends no key, so only
  // this Escape could close the panel.
  machine::feedKey("\x1b");
  machine::feedKey("q");
  EXPECT_FALSE(run.call([] { showInformationPages(); })) << "the early Escape closed it";
}

}  // namespace
