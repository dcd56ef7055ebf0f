// Recording a game and playing it back: a recorded scripted game replays
// into the same trace, files and digests; a recording that was changed is
// caught at the first digest after the change, and one that cannot be
// replayed (bad lines, other game files) is refused with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "replay/player.h"
#include "replay/recording.h"
#include "runner/replay_run.h"

namespace fs = std::filesystem;

namespace {

// Quick, with CAM on: two hits where CAM leaves the pointer, two misses,
// then quit from the game.
constexpr const char* kGame =
    "wait 30\nmove 320 100\nwait 5\nclick 400 152\nwait 5\nclick 300 88\nwait 5\nclick 172 170\n"
    "wait 60\nclick 520 170\nwait 60\nuntil clueNumber >= 1 within 500\nwait 80\nclick\nwait 100\n"
    "until clueNumber >= 2 within 3000\nwait 80\nclick\nwait 100\nclick 14 7\nwait 50\nclick 408 7\n"
    "wait 3000\nkey esc\nwait 30\nkey y\nwait 200\n";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("snaphit-replay-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* d : {"played", "replayed"}) {
      fs::create_directories(root_ / d);
      fs::copy(fs::path(SNAPHIT_BINARY_DIR) / "demo", root_ / d, fs::copy_options::recursive);
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  // Records kGame in "played" with a trace; the recording's text.
  std::string record() {
    SimOptions o;
    o.tracePath = (root_ / "played.jsonl").string();
    EXPECT_EQ(recordHeadless((root_ / "played").string(), o, kGame, (root_ / "game.rec").string()), 0);
    return slurp(root_ / "game.rec");
  }
  // Replays `text` in "replayed"; the status, with stderr in `message`.
  int replay(const std::string& text, std::string& message) {
    spit(root_ / "try.rec", text);
    SimOptions o;
    o.tracePath = (root_ / "replayed.jsonl").string();
    ::testing::internal::CaptureStderr();
    const int status = replayHeadless((root_ / "replayed").string(), (root_ / "try.rec").string(), o);
    message = ::testing::internal::GetCapturedStderr();
    return status;
  }

  fs::path root_;
};

// The line numbers (from 1) of the recording's digests.
std::vector<int> digestLines(const std::string& text) {
  std::vector<int> lines;
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (++n, line.find("\"ev\":\"digest\"") != std::string::npos) lines.push_back(n);
  return lines;
}

std::string withLine(const std::string& text, int before, const std::string& line) {
  std::istringstream in(text);
  std::string out, l;
  for (int n = 1; std::getline(in, l); ++n) out += (n == before ? line + "\n" : "") + l + "\n";
  return out;
}

TEST_F(Replay, AScriptedGameReplaysIntoTheSameTraceFilesAndDigests) {
  const std::string text = record();
  std::string error;
  const auto parsed = replay::parseRecording(text, error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_TRUE(parsed->ended);
  // Clue starts with score from the hits: the digests hold a real game.
  EXPECT_GE(digestLines(text).size(), 3u);
  bool scored = false;
  for (const replay::Event& e : parsed->events)
    for (const auto& [name, value] : e.digest.values) scored = scored || (name == "score" && value > 0);
  EXPECT_TRUE(scored);
  EXPECT_NE(text.find("\"ev\":\"seed\""), std::string::npos);

  std::string message;
  EXPECT_EQ(replay(text, message), 0) << message;
  EXPECT_EQ(message, "");
  EXPECT_EQ(slurp(root_ / "played.jsonl"), slurp(root_ / "replayed.jsonl"));
  for (const auto& f : fs::directory_iterator(root_ / "played"))
    EXPECT_EQ(slurp(f.path()), slurp(root_ / "replayed" / f.path().filename())) << f.path().filename();
}

TEST_F(Replay, AChangedRecordingIsCaughtAtTheFirstDigestAfterTheChange) {
  const std::string text = record();
  const std::vector<int> digests = digestLines(text);
  ASSERT_GE(digests.size(), 2u);
  // The first hit's press: the first button line after the first digest.
  std::istringstream in(text);
  int n = 0, press = 0;
  std::string pressLine;
  for (std::string line; std::getline(in, line);)
    if (++n > digests[0] && line.find("\"down\":true") != std::string::npos) {
      press = n, pressLine = line;
      break;
    }
  ASSERT_GT(press, 0);
  ASSERT_LT(press, digests[1]);
  const std::string call = pressLine.substr(0, pressLine.find(','));  // {"call":N
  std::string message;
  // The click moved to the picture's corner: a miss where the hit was.
  EXPECT_EQ(replay(withLine(text, press, call + ",\"ev\":\"move\",\"x\":14,\"y\":7}"), message), replay::kDrifted);
  EXPECT_NE(message.find("(line " + std::to_string(digests[1] + 1) + ")"), std::string::npos) << message;
  EXPECT_NE(message.find("left the recorded path at call"), std::string::npos) << message;
  EXPECT_NE(message.find("last digest that agreed"), std::string::npos) << message;
}

TEST_F(Replay, ARecordingThatCannotBeReplayedIsRefusedWithItsReason) {
  const std::string text = record();
  const std::string header = text.substr(0, text.find('\n') + 1);
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"empty", "", "no header line"},
      {"not JSON", header + "{call\n", "line 2:"},
      {"unknown event", header + "{\"call\":1,\"ev\":\"jump\"}\n", "unknown event \"jump\""},
      {"key not bytes", header + "{\"call\":1,\"ev\":\"key\",\"key\":[300]}\n", "bytes 0..255"},
      {"calls go back", header + "{\"call\":5,\"ev\":\"tick\",\"tick\":1}\n{\"call\":4,\"ev\":\"tick\",\"tick\":2}\n",
       "line 3: call 4 comes after call 5"},
      {"other format", "{\"ev\":\"header\",\"format\":2}\n", "format 2"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(replay(c.text, message), 2) << c.name;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
  }
  // The game files must be the recorded ones, and only those.
  std::string message;
  spit(root_ / "replayed" / "tour.snp", "changed");
  EXPECT_EQ(replay(text, message), 2);
  EXPECT_NE(message.find("tour.snp is not the recorded file"), std::string::npos) << message;
  fs::remove(root_ / "replayed" / "tour.snp");
  EXPECT_EQ(replay(text, message), 2);
  EXPECT_NE(message.find("tour.snp is missing"), std::string::npos) << message;
}

}  // namespace
