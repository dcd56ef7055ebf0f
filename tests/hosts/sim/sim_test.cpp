#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "machine/host.h"
#include "machine/platform.h"
#include "support/fixtures.h"
#include "support/json_lines.h"
#include "hosts/sim/json_text.h"
#include "hosts/sim/sim_host.h"
#include "runner/headless.h"
#include "machine/trace.h"
#include "game/shell/game_state.h"

namespace {

// --- the script language --------------------------------------------------------

TEST(SimScript, EveryCommandOfTheLanguageReads) {
  const SimScript s = parseSimScript(
      "# a comment\n"
      "\n"
      "wait 2.5\n"
      "until clueNumber >= 2 within 30\n"
      "until gameOver == -1\n"
      "move 100 50\n"
      "press\n"
      "release\n"
      "click\n"
      "click 12 40\n"
      "key y\n"
      "key esc\n"
      "key F12\n"
      "key code 200\n"
      "key ext 59\n"
      "type  Bob 7\n"
      "shot a.png\n"
      "view b.png\n"
      "dump c.json\r\n",
      gameProgram().fields);
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 17u);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[0].verb, "wait");
  EXPECT_EQ(s.commands[13].verb, "type");
  EXPECT_EQ(s.commands[13].args, std::vector<std::string>{" Bob 7"});  // spaces are text
  EXPECT_EQ(s.commands[16].args, std::vector<std::string>{"c.json"});
}

TEST(SimScript, ABadLineIsReportedWithItsNumber) {
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"wait", "wait needs"},
      {"wait -1", "wait needs"},
      {"wait 3 ticks", "wait needs"},
      {"wait inf", "wait needs"},
      {"until nosuchField == 1", "no state field named 'nosuchField'"},
      {"until gameOver = -1", "OP must be"},
      {"until gameOver == yes", "whole number"},
      {"until gameOver == 1 within", "until needs"},
      {"until gameOver == 1 during 5", "within T"},
      {"until gameOver == 1 within -2", "within T"},
      {"move 10", "move needs"},
      {"move ten 5", "move needs"},
      {"click 5", "click takes"},
      {"press now", "press takes"},
      {"key", "not a key"},
      {"key yes", "not a key: yes"},
      {"key code 256", "not a key"},
      {"key ext -1", "not a key"},
      {"type", "type needs"},
      {"shot", "shot needs"},
      {"dump a b", "dump needs"},
      {"jump 3", "unknown command 'jump'"},
  };
  for (const Case& c : cases) {
    const SimScript s =
        parseSimScript("wait 1\n# fine so far\n\n" + std::string(c.line) + "\nwait 2\n", gameProgram().fields);
    EXPECT_EQ(s.error.rfind("line 4: ", 0), 0u) << c.line << " -> " << s.error;
    EXPECT_NE(s.error.find(c.says), std::string::npos) << c.line << " -> " << s.error;
    EXPECT_TRUE(s.commands.empty());
  }
}

// --- scripted input on the virtual clock ----------------------------------------------

// A machine driven by hand: the test makes the platform calls.
struct SimTest : ::testing::Test {
  std::unique_ptr<SimHost> sim;
  void start(const std::string& script, bool stopWhenDone = false) {
    machine::resetMachine();
    SimOptions o;
    o.stopWhenScriptDone = stopWhenDone;
    o.maxTicks = 500;
    const SimProgram game = gameProgram();
    sim = std::make_unique<SimHost>(o, parseSimScript(script, game.fields), game);
    setHost(sim.get());
    mouseReset();
  }
  void TearDown() override {
    setHost(nullptr);
    sim.reset();
    machine::resetMachine();
  }
  static void runUntilTick(int32_t t) {
    while (tickCount() < t) {
    }
  }
  static std::pair<int, int> position() {
    int16_t x, y, b;
    mouseState(x, y, b);
    return {x, y};
  }
};

TEST_F(SimTest, CommandsComeDueAfterTheWaitsBeforeThem) {
  start("wait 2.5\nmove 100 50\nwait 1\nclick 30 40\n");
  EXPECT_EQ(position(), (std::pair<int, int>{320, 100}));
  runUntilTick(2);
  EXPECT_EQ(position(), (std::pair<int, int>{320, 100}));
  runUntilTick(3);
  EXPECT_EQ(position(), (std::pair<int, int>{100, 50}));
  int16_t down, count, x, y;
  mousePresses(1, down, count, x, y);
  EXPECT_EQ(count, 0);
  runUntilTick(4);
  mousePresses(1, down, count, x, y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(down, 0);  // click: pressed and released at once
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_TRUE(sim->scriptDone());
}

TEST_F(SimTest, PlatformCallsAdvanceTimeByAQuantumAndTonesByTheirLength) {
  start("");
  const double t0 = currentHost().preciseTicks();
  tickCount();
  EXPECT_EQ(currentHost().preciseTicks() - t0, 1.0 / 128);
  speakerTone(2000, 3);
  EXPECT_EQ(currentHost().preciseTicks() - t0, 2.0 / 128 + 3);
  speakerTone(30, 3);  // below 37 Hz: no delay
  EXPECT_EQ(currentHost().preciseTicks() - t0, 3.0 / 128 + 3);
}

TEST(SimClock, ACountStartedNearTheTopStopsThereRatherThanWrapping) {
  machine::resetMachine();
  SimOptions o;
  o.stopWhenScriptDone = false;
  o.startTick = INT32_MAX - 1;
  SimHost sim(o);
  setHost(&sim);
  int32_t last = tickCount();
  for (int call = 0; call < 4 * 128; ++call) {
    const int32_t now = tickCount();
    ASSERT_GE(now, last) << "after " << call << " calls";
    last = now;
  }
  EXPECT_EQ(last, INT32_MAX);
  setHost(nullptr);
  machine::resetMachine();
}

TEST_F(SimTest, KeyNamesGiveTheTextsReadKeyReturns) {
  struct Case {
    const char* command;
    std::string key;
  };
  const Case cases[] = {
      {"key y", "y"},
      {"key Y", "Y"},
      {"key esc", "\x1B"},
      {"key enter", "\r"},
      {"key backspace", "\b"},
      {"key space", " "},
      {"key up", std::string("\0H", 2)},
      {"key pgdn", std::string("\0Q", 2)},
      {"key del", std::string("\0S", 2)},
      {"key f1", std::string("\0;", 2)},
      {"key f10", std::string("\0D", 2)},
      {"key f12", std::string("\0\x86", 2)},
      {"key code 200", "\xC8"},
      {"key ext 71", std::string("\0G", 2)},
  };
  for (const Case& c : cases) {
    start(c.command);  // its mouseReset's poll feeds the key
    EXPECT_EQ(readKey(), c.key) << c.command;
    EXPECT_EQ(readKey(), "") << c.command;
  }
  start("type a b");
  std::string typed;
  for (std::string k; !(k = readKey()).empty();) typed += k;
  EXPECT_EQ(typed, "a b");
}

TEST_F(SimTest, UntilWaitsForTheStateFieldThenGoesOn) {
  start("until score >= 300 within 50\nmove 8 9\n");
  gs.score = 0;
  runUntilTick(10);
  EXPECT_EQ(position(), (std::pair<int, int>{320, 100}));
  gs.score = 300;
  tickCount();
  EXPECT_EQ(position(), (std::pair<int, int>{8, 9}));
  gs.score = 0;
}

// The host knows only the fields it is handed, and writes a dump only
// through the program's own writer.
TEST(SimProgram, UntilReadsTheFieldsTheHostIsHandedAndNoOthers) {
  EXPECT_NE(parseSimScript("until score >= 1\n").error.find("no state field named 'score'"), std::string::npos);
  int64_t level = 0;
  SimProgram program;
  program.fields = {{"waterLevel", [&] { return level; }}};
  machine::resetMachine();
  SimOptions o;
  o.stopWhenScriptDone = false;
  o.maxTicks = 50;
  SimHost sim(o, parseSimScript("until waterLevel == 3 within 20\nkey a\ndump d.json\n", program.fields), program);
  setHost(&sim);
  for (int call = 0; call < 300; ++call) ASSERT_EQ(readKey(), "") << "the until let the key through";
  level = 3;
  ::testing::internal::CaptureStderr();
  try {
    tickCount();
    ADD_FAILURE() << "the dump ran";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, kRunScriptError);
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 3: cannot write d.json"), std::string::npos);
  setHost(nullptr);
  machine::resetMachine();
}

TEST_F(SimTest, AnUntilThatRunsOutStopsWithStatusFour) {
  start("until gameOver == -1 within 5\n");
  try {
    runUntilTick(100);
    FAIL() << "no stop";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, kRunUntilTimedOut);
    EXPECT_NEAR(currentHost().preciseTicks(), 5, 0.01);
  }
}

TEST_F(SimTest, AFinishedScriptStopsAtOnceAfterAWait) {
  start("wait 3\n", true);
  try {
    runUntilTick(100);
    FAIL() << "no stop";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, kRunOk);
    EXPECT_NEAR(currentHost().preciseTicks(), 3, 0.01);
  }
}

TEST_F(SimTest, AStoppedRunLetsTheGameUnwindAndStaysStopped) {
  // A guard that shows the pointer again on the way out, as screens do.
  struct ShowOnExit {
    ~ShowOnExit() { mouseShow(); }
  };
  start("wait 1\n", true);
  try {
    ShowOnExit guard;
    runUntilTick(100);
    FAIL() << "no stop";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, kRunOk);
  }
  try {
    tickCount();
    FAIL() << "ran on after the stop";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, kRunOk);
  }
}

TEST_F(SimTest, AScriptEndingWithInputStopsWhenTheProgramAsksForMore) {
  start("key a\nkey b\n", true);
  EXPECT_EQ(readKey(), "a");  // both keys fed at this call's poll
  runUntilTick(20);           // no input read: the program goes on
  EXPECT_EQ(readKey(), "b");
  EXPECT_THROW(readKey(), ProgramExit);
}

TEST_F(SimTest, WithoutStoppingOnScriptEndOnlyMaxTicksStops) {
  start("wait 1\n");
  EXPECT_EQ(readKey(), "");
  runUntilTick(400);
  EXPECT_THROW(runUntilTick(600), ProgramExit);
  EXPECT_NEAR(currentHost().preciseTicks(), 500, 0.01);
}

TEST_F(SimTest, ScriptsCanBeAddedAsTheTestGoes) {
  start("");
  sim->addScript("move 60 70");
  tickCount();
  EXPECT_EQ(position(), (std::pair<int, int>{60, 70}));
  EXPECT_THROW(sim->addScript("wait 1\nfly\n"), std::invalid_argument);
}

// --- trace text ---------------------------------------------------------------------

TEST(TraceText, StringsKeepPrintableAsciiAndEscapeEveryOtherByte) {
  struct Case {
    std::string bytes, json;
  };
  const Case cases[] = {
      {"Snap-Hit ~!", "\"Snap-Hit ~!\""},
      {"say \"hi\"\\", "\"say \\u0022hi\\u0022\\u005c\""},
      {"\xC4\xFF", "\"\\u00c4\\u00ff\""},
      {std::string("\0\n\x7F", 3), "\"\\u0000\\u000a\\u007f\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(simhost::jsonString(c.bytes), c.json);
    EXPECT_EQ(nlohmann::json::parse(c.json).get<std::string>().size() >= c.bytes.size(), true);
  }
}

TEST(TraceText, TickTimesPrintExactlyWithoutTrailingZeros) {
  struct Case {
    int64_t quanta;
    const char* text;
  };
  const Case cases[] = {{0, "0"},        {1, "0.0078125"}, {64, "0.5"},     {128 * 5 + 32, "5.25"},
                        {-64, "-0.5"},   {-192, "-1.5"},  {128LL * 2147483647, "2147483647"}};
  for (const Case& c : cases) EXPECT_EQ(simhost::jsonTicks(c.quanta), c.text) << c.quanta;
}

// --- whole runs -------------------------------------------------------------------------

SimOptions noMouse(const fixtures::TempDir& d) {
  SimOptions o;
  o.mouse = false;
  o.tracePath = d.file("trace.jsonl");
  return o;
}

TEST(Headless, TheSameRunGivesTheSameTraceByteForByte) {
  fixtures::TempDir a, b;
  ASSERT_EQ(runHeadless(a.path(), noMouse(a), "wait 3\nkey x\n"), 0);
  ASSERT_EQ(runHeadless(b.path(), noMouse(b), "wait 3\nkey x\n"), 0);
  EXPECT_FALSE(a.readText("trace.jsonl").empty());
  EXPECT_EQ(a.readText("trace.jsonl"), b.readText("trace.jsonl"));
}

TEST(Headless, TheTraceNamesTheEventsWithTheirTimes) {
  fixtures::TempDir d;
  SimOptions o = noMouse(d);
  o.startTick = 1000;
  ASSERT_EQ(runHeadless(d.path(), o, "key x\n"), 0);
  const auto ev = fixtures::jsonLines(d.file("trace.jsonl"));
  ASSERT_GE(ev.size(), 3u);
  EXPECT_EQ(ev.front().dump(), R"({"ev":"mode","mode":"graphics","t":1000.0078125})");
  EXPECT_EQ(ev[1]["ev"], "tone");
  EXPECT_EQ(ev[1]["hz"], 2000);
  EXPECT_EQ(ev[1]["ticks"], 2);
  EXPECT_EQ(ev.back().dump(), R"({"ev":"exit","status":0,"t":1012.0390625})");
  // Key order inside each line is fixed: "t" first, then "ev".
  EXPECT_EQ(d.readText("trace.jsonl").rfind("{\"t\":1000.0078125,\"ev\":\"mode\",\"mode\":\"graphics\"}\n", 0), 0u);
}

TEST(Headless, AScriptErrorStopsBeforeTheProgramStarts) {
  fixtures::TempDir d;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runHeadless(d.path(), noMouse(d), "wait 1\nwiggle\n"), kRunScriptError);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 2: unknown command 'wiggle'"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(d.file("trace.jsonl")));
  EXPECT_EQ(runHeadless(d.file("missing"), noMouse(d), "wait 1\n"), kRunScriptError);
}

TEST(Headless, AnUntilThatRunsOutEndsTheRunWithStatusFour) {
  fixtures::TempDir d;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runHeadless(d.path(), noMouse(d), "until gameOver == -1 within 20\n"), kRunUntilTimedOut);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 1: until gameOver == -1 ran out"),
            std::string::npos);
  const auto ev = fixtures::jsonLines(d.file("trace.jsonl"));
  EXPECT_EQ(ev.back()["status"], 4);
  EXPECT_NEAR(ev.back()["t"].get<double>(), 20, 0.01);
}

TEST(Headless, MaxTicksEndsARunThatWouldGoOn) {
  fixtures::TempDir d;
  SimOptions o = noMouse(d);
  o.maxTicks = 50;
  EXPECT_EQ(runHeadless(d.path(), o, "wait 1000\n"), kRunOk);
  EXPECT_NEAR(fixtures::jsonLines(d.file("trace.jsonl")).back()["t"].get<double>(), 50, 0.01);
}

TEST(Headless, TheRunLeavesTheProcessAsItWas) {
  fixtures::TempDir d;
  const auto cwd = std::filesystem::current_path();
  const Host* before = &currentHost();
  runHeadless(d.path(), noMouse(d), "key x\n");
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  EXPECT_EQ(&currentHost(), before);
  EXPECT_EQ(traceSink(), nullptr);
}

// Reads a PNG's colour type, its pixels (indices or RGB) and its palette.
struct Png {
  int colourType = -1, width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<png_color> palette;
};
Png readPng(const std::string& path) {
  Png out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.colourType = png_get_color_type(png, info);
    const size_t stride = png_get_rowbytes(png, info);
    out.pixels.resize(stride * out.height);
    for (int y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + y * stride, nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count)) out.palette.assign(colours, colours + count);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

TEST(Headless, ShotsHoldColourIndicesViewsHoldColours) {
  fixtures::TempDir d;
  ASSERT_EQ(runHeadless(d.path(), noMouse(d), "wait 13\nshot s.png\nview v.png\nkey x\n"), 0);
  const Png shot = readPng(d.file("s.png"));
  ASSERT_EQ(shot.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(shot.width * shot.height, 320 * 200);
  ASSERT_EQ(shot.palette.size(), 256u);
  EXPECT_EQ(shot.palette[1].blue, 170);  // default blue, 42 of 63
  EXPECT_EQ(shot.palette[15].red, 255);
  int white = 0;
  for (uint8_t p : shot.pixels) white += p == 15;
  EXPECT_GT(white, 0);
  // "S" of the first line begins at column 6, row 74: pixel (40..47, 73..80).
  int inFirstCell = 0;
  for (int y = 73; y <= 80; ++y)
    for (int x = 40; x < 48; ++x) inFirstCell += shot.pixels[y * 320 + x] == 15;
  EXPECT_GT(inFirstCell, 0);

  const Png view = readPng(d.file("v.png"));
  ASSERT_EQ(view.colourType, PNG_COLOR_TYPE_RGB);
  for (size_t i = 0; i < shot.pixels.size(); ++i) {
    const png_color c = shot.palette[shot.pixels[i]];
    ASSERT_EQ(view.pixels[i * 3], c.red) << i;
    ASSERT_EQ(view.pixels[i * 3 + 2], c.blue) << i;
  }
}

TEST(Headless, ADumpHoldsTheStateTablesPointerAndPalette) {
  fixtures::TempDir d;
  SimOptions o;
  o.tracePath = d.file("trace.jsonl");
  ASSERT_EQ(runHeadless(d.path(), o, "wait 14\ndump d.json\n"), 0);
  const auto dump = nlohmann::json::parse(d.readText("d.json"));
  EXPECT_EQ(dump["tick"], 14);
  EXPECT_EQ(dump["state"]["mousePresent"], -1);
  EXPECT_TRUE(dump["state"].contains("speedNeedleX"));
  EXPECT_EQ(dump["state"].size(), scalarFields().size() + 2);  // + dataDir, askedClue
  EXPECT_EQ(dump["state"]["askedClue"], -1) << "no clue on the home screen";
  for (const char* table : {"todayScores", "gameScores", "allTimeScores"}) {
    ASSERT_EQ(dump[table].size(), 10u) << table;
    EXPECT_EQ(dump[table][0].get<std::string>().size(), 25u) << table;
  }
  EXPECT_TRUE(dump["catalogue"].is_array());
  EXPECT_TRUE(dump["textLines"].is_object());
  EXPECT_EQ(dump["pointer"]["limits"]["x"], nlohmann::json({0, 639}));
  EXPECT_EQ(dump["pointer"]["x"], 320);
  EXPECT_EQ(dump["palette"].size(), 256u);
  EXPECT_EQ(dump["palette"][15], nlohmann::json({63, 63, 63}));
}

}  // namespace
