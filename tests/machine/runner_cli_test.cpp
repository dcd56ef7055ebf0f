#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/fixtures.h"
#include "support/json_lines.h"

namespace {

const std::string kRunner = std::string(SNAPHIT_BINARY_DIR) + "/tools/runner/snaphit-run";

// Runs a shell command line in `dir`; its exit status.
int run(const fixtures::TempDir& dir, const std::string& args) {
  const std::string line = "cd '" + dir.path() + "' && '" + kRunner + "' " + args + " >out.txt 2>err.txt";
  const int raw = std::system(line.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RunnerCommandLine, ExitStatusSaysHowTheRunEnded) {
  struct Case {
    const char* args;
    int status;
    const char* stderrSays;
  };
  const Case cases[] = {
      {"--no-mouse ok.txt", 0, ""},
      {"--no-mouse - < ok.txt", 0, ""},
      {"--help", 0, ""},
      {"", 2, "SCRIPT is required"},
      {"--bogus ok.txt", 2, "--bogus"},
      {"--max-ticks -5 ok.txt", 2, "max-ticks"},
      {"--start-tick lots ok.txt", 2, "start-tick"},
      {"missing.txt", 2, "cannot read missing.txt"},
      {"bad.txt", 2, "line 2: unknown command 'hop'"},
      {"--dir nowhere ok.txt", 2, "cannot enter nowhere"},
      {"--no-mouse until.txt", 4, "line 1: until gameOver == -1 ran out"},
      {"--trace no/such/dir/t.jsonl ok.txt", 2, "cannot write"},
      // A recording fixes its mouse and start tick; a replay records nothing.
      {"--replay r.rec --start-tick 5", 2, "--start-tick excludes --replay"},
      {"--replay r.rec --no-mouse", 2, "--no-mouse excludes --replay"},
      {"--replay r.rec --record again.rec", 2, "--record excludes --replay"},
      {"--results out ok.txt", 2, "--results requires --replay"},
  };
  fixtures::TempDir d;
  std::ofstream(d.file("ok.txt")) << "key x\n";
  std::ofstream(d.file("bad.txt")) << "wait 1\nhop\n";
  std::ofstream(d.file("until.txt")) << "until gameOver == -1 within 5\n";
  for (const Case& c : cases) {
    EXPECT_EQ(run(d, c.args), c.status) << c.args;
    EXPECT_NE(d.readText("err.txt").find(c.stderrSays), std::string::npos) << c.args << ": " << d.readText("err.txt");
  }
}

TEST(RunnerCommandLine, TheTraceGoesWhereTheCallerSaysAndShotsIntoTheGameFolder) {
  fixtures::TempDir d;
  std::filesystem::create_directory(d.file("game"));
  std::ofstream(d.file("s.txt")) << "wait 13\nshot screen.png\nkey x\n";
  ASSERT_EQ(run(d, "--no-mouse --dir game --trace t.jsonl --start-tick 7 s.txt"), 0) << d.readText("err.txt");
  EXPECT_TRUE(std::filesystem::exists(d.file("t.jsonl")));
  EXPECT_TRUE(std::filesystem::exists(d.file("game/screen.png")));
  EXPECT_EQ(fixtures::jsonLines(d.file("t.jsonl")).front()["t"], 7.0078125);
}

}  // namespace

namespace {

// The docs' scenario, as printed, plays on the demo to its first clue.
TEST(RunnerCommandLine, TheDocsScenarioReachesTheFirstClueOnTheDemo) {
  std::ifstream docs(std::string(SNAPHIT_SOURCE_DIR) + "/docs/runner.md");
  std::string line, script;
  bool seen = false, inBlock = false;
  while (std::getline(docs, line)) {
    if (!seen) {
      seen = line.starts_with("A scenario: start the first game");
      continue;
    }
    if (line == "```") {
      if (inBlock) break;
      inBlock = true;
      continue;
    }
    if (inBlock) script += line + "\n";
  }
  ASSERT_NE(script, "");
  fixtures::TempDir d;
  std::filesystem::copy(std::string(SNAPHIT_BINARY_DIR) + "/demo", d.file("game"));
  std::ofstream(d.file("scenario.txt")) << script;
  EXPECT_EQ(run(d, "--dir game scenario.txt"), 0) << d.readText("err.txt");
  EXPECT_TRUE(std::filesystem::exists(d.file("game/first-clue.png")));
}

}  // namespace
