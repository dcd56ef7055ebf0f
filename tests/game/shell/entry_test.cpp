/*
 * Runs the whole program headless in an empty temporary folder and checks how start-up branches on
 * the presence of a mouse. Each test sets the mouse option and a trace path, feeds a key script to
 * runHeadless, and then reads the trace back as a list of events in order. Without a mouse the
 * path is three beeps, a message, a key, text mode and exit; with one, the message must be absent.
 * The trace is read after the run has ended, so the exit event is its last entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/json_lines.h"
#include "runner/headless.h"
#include "game/shell/game_state.h"

namespace {

SimOptions traced(const fixtures::TempDir& d, bool mouse) {
  SimOptions o;
  o.mouse = mouse;
  o.tracePath = d.file("trace.jsonl");
  return o;
}

std::vector<nlohmann::json> only(const std::vector<nlohmann::json>& events, const char* ev) {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["ev"] == ev) out.push_back(e);
  return out;
}

TEST(Entry, WithoutAMouseItBeepsThriceShowsTheMessageAndEndsOnAKey) {
  fixtures::TempDir d;
  ASSERT_EQ(runHeadless(d.path(), traced(d, false), "key x\n"), 0);
  EXPECT_EQ(gs.mousePresent, 0);
  const auto events = fixtures::jsonLines(d.file("trace.jsonl"));

  const auto tones = only(events, "tone");
  ASSERT_EQ(tones.size(), 3u);
  for (size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i]["hz"], 2000);
    EXPECT_EQ(tones[i]["ticks"], 2);
    // Each beep is followed by two silent ticks (by the tick count) before the next.
    if (i > 0) {
      // Whole ticks are compared because a tone may start partway through one. Starts at 1.3 and
      // 5.0 are only 3.7 apart, yet their tick counts differ by 4: two for the tone and two of
      // silence.
      EXPECT_GE(std::floor(tones[i]["t"].get<double>()) - std::floor(tones[i - 1]["t"].get<double>()), 4.0);
    }
  }

  const auto texts = only(events, "text");
  struct Line {
    int row;
    const char* text;
  };
  const Line lines[] = {{74, "Snap-Hit requires a mouse..."},
                        {84, "      ...no mouse was found!"},
                        {104, "   Press any key to exit.   "}};
  ASSERT_EQ(texts.size(), 3u);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i]["row"], lines[i].row);
    EXPECT_EQ(texts[i]["col"], 6);
    EXPECT_EQ(texts[i]["colour"], 15);
    EXPECT_EQ(texts[i]["text"], lines[i].text);
    EXPECT_GT(texts[i]["t"].get<double>(), tones.back()["t"].get<double>() + 2);  // after the beeps
  }

  // Guards the index size() - 2, which would wrap round on a shorter list.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2]["ev"], "mode");
  EXPECT_EQ(events[events.size() - 2]["mode"], "text");
  EXPECT_EQ(events.back()["ev"], "exit");
  EXPECT_EQ(events.back()["status"], 0);
}

TEST(Entry, WithoutAMouseAnyKeyEndsItEvenOneOfTwoCharacters) {
  // Up and F1 arrive as two characters, Esc and Enter as one, and either kind must end the wait.
  for (const char* key : {"key up", "key esc", "key f1", "key enter"}) {
    fixtures::TempDir d;
    // Without the key the message would wait until the tick budget ran out.
    SimOptions o = traced(d, false);
    o.maxTicks = 500;
    ASSERT_EQ(runHeadless(d.path(), o, std::string("wait 20\n") + key + "\n"), 0) << key;
    const auto events = fixtures::jsonLines(d.file("trace.jsonl"));
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2]["mode"], "text") << key;
    // The key comes at tick 20, so an exit before 21 shows that it was taken at once and that the
    // 500-tick limit played no part.
    EXPECT_LT(events.back()["t"].get<double>(), 21) << key;
  }
}

TEST(Entry, WithAMouseItGoesOnToLookForGames) {
  fixtures::TempDir d;
  ASSERT_EQ(runHeadless(d.path(), traced(d, true), "key x\n"), 0);
  EXPECT_EQ(gs.mousePresent, -1);
  const auto events = fixtures::jsonLines(d.file("trace.jsonl"));
  for (const auto& t : only(events, "text")) EXPECT_NE(t["text"], "Snap-Hit requires a mouse...");
  // An empty folder has nothing to play: back to text mode, status 0.
  EXPECT_EQ(events[events.size() - 2]["mode"], "text");
  EXPECT_EQ(events.back()["status"], 0);
}

}  // namespace
