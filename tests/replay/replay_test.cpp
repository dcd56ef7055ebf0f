// Recording a game and playing it back: a recorded scripted game replays
// into the same trace, files and digests; a recording that was changed is
// caught at the first digest after the change, and one that cannot be
// replayed (bad lines, other game files) is refused with its reason. A
// replay plays on copies and never changes the folder's files; a recording
// is written only into a new file; the recorder keeps its events compact.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "programs/game_digests.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "replay/recording.h"
#include "runner/headless.h"
#include "runner/replay_run.h"
#include "support/host_kit.h"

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

// From the home screen: the high scores, on to the all-time page, Clear
// twice (the overlay is written), back and quit.
constexpr const char* kClearAllTime =
    "wait 30\nclick 270 170\nwait 20\nclick 440 164\nwait 10\nclick 440 164\nwait 10\nclick 540 8\nwait 2\n"
    "click 540 8\nwait 10\nkey esc\nwait 20\nkey esc\nwait 10\nkey esc\nwait 20\n";

// The demo's all-time table is empty; one entry makes clearing it a change.
void putAllTimeEntry(const fs::path& folder) {
  std::fstream f(folder / "snaphit.ovl", std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(32);
  f << "QUICKAnna     500 123 700";
}

// Every file of `a` has its twin in `b`, byte for byte.
void expectSameFiles(const fs::path& a, const fs::path& b) {
  for (const auto& f : fs::directory_iterator(a))
    EXPECT_EQ(slurp(f.path()), slurp(b / f.path().filename())) << f.path().filename() << " in " << b;
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("snaphit-replay-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* d : {"played", "replayed"}) {
      fs::create_directories(root_ / d);
      ASSERT_TRUE(copyDemoInto(root_ / d)) << "no demo built in " << demoFolder();
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  // Records kGame in "played" with a trace; the recording's text.
  std::string record(const char* script = kGame) {
    SimOptions o;
    o.tracePath = (root_ / "played.jsonl").string();
    EXPECT_EQ(recordHeadless((root_ / "played").string(), o, script, (root_ / "game.rec").string()), 0);
    return slurp(root_ / "game.rec");
  }
  // Replays `text` in "replayed"; the status, with stderr in `message`.
  int replay(const std::string& text, std::string& message, ReplayOptions o = {}) {
    spit(root_ / "try.rec", text);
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
  ReplayOptions o;
  o.resultsDir = (root_ / "results").string();
  EXPECT_EQ(replay(text, message, o), 0) << message;
  EXPECT_EQ(message, "");
  EXPECT_EQ(slurp(root_ / "played.jsonl"), slurp(root_ / "replayed.jsonl"));
  expectSameFiles(root_ / "played", root_ / "results");
}

// Every verb of the runner's scripts, click-clue's three aims among them
// (its click used to be recorded one call before the one that saw it).
constexpr const char* kEveryVerb =
    "wait 30\nmove 320 100\nwait 5\nclick 400 152\nwait 5\nclick 300 88\nwait 5\nclick 172 170\n"
    "wait 60\nclick 520 170\nwait 60\nclick-clue outside\nclick-clue edge\nuntil clueNumber >= 2 within 3000\n"
    "click-clue\nwait 20\npress\nwait 3\nrelease\nshot shot.png\nview view.png\ndump state.json\n"
    "type ab\nwait 3000\nkey esc\nwait 30\nkey y\nwait 200\n";

TEST_F(Replay, ARecordingOfEveryScriptVerbReplays) {
  const std::string text = record(kEveryVerb);
  std::string message;
  EXPECT_EQ(replay(text, message), 0) << message;
  EXPECT_EQ(message, "");
  EXPECT_EQ(slurp(root_ / "played.jsonl"), slurp(root_ / "replayed.jsonl"));
}

// The trace's virtual time starts at the recorded start tick, as it did
// when the game was recorded, also near the top of the clock.
TEST_F(Replay, AReplayGivesTheRecordedTraceByteForByteFromAnyStartTick) {
  for (const int32_t start : {7, 2147483000}) {
    SCOPED_TRACE(start);
    fs::remove(root_ / "game.rec");
    SimOptions o;
    o.startTick = start;
    o.tracePath = (root_ / "played.jsonl").string();
    ASSERT_EQ(recordHeadless((root_ / "played").string(), o, kGame, (root_ / "game.rec").string()), 0);
    std::string message;
    EXPECT_EQ(replay(slurp(root_ / "game.rec"), message), 0) << message;
    const std::string played = slurp(root_ / "played.jsonl");
    EXPECT_NE(played.find("{\"t\":" + std::to_string(start) + "."), std::string::npos);
    EXPECT_EQ(played, slurp(root_ / "replayed.jsonl"));
  }
}

// A recording of a cleared all-time table: the replay clears it in its
// copies, never in the folder it was given; the results go only where asked,
// only into new files.
TEST_F(Replay, AReplayNeverChangesTheFolderItPlaysAndWritesItsResultsOnlyWhereAsked) {
  for (const char* d : {"played", "replayed"}) putAllTimeEntry(root_ / d);
  const std::string before = slurp(root_ / "replayed" / "snaphit.ovl");
  SimOptions o;
  ASSERT_EQ(recordHeadless((root_ / "played").string(), o, kClearAllTime, (root_ / "game.rec").string()), 0);
  const std::string cleared = slurp(root_ / "played" / "snaphit.ovl");
  ASSERT_NE(cleared, before);

  std::string message;
  EXPECT_EQ(replay(slurp(root_ / "game.rec"), message), 0) << message;
  EXPECT_EQ(slurp(root_ / "replayed" / "snaphit.ovl"), before);

  ReplayOptions into;
  into.resultsDir = (root_ / "results").string();
  EXPECT_EQ(replay(slurp(root_ / "game.rec"), message, into), 0) << message;
  EXPECT_EQ(slurp(root_ / "replayed" / "snaphit.ovl"), before);
  expectSameFiles(root_ / "played", root_ / "results");

  // A results folder that holds one of the files already, the played folder
  // itself among them, is refused before anything plays.
  for (const fs::path& taken : {root_ / "results", root_ / "replayed"}) {
    into.resultsDir = taken.string();
    EXPECT_EQ(replay(slurp(root_ / "game.rec"), message, into), 2) << taken;
    EXPECT_NE(message.find("holds"), std::string::npos) << message;
    EXPECT_EQ(slurp(root_ / "replayed" / "snaphit.ovl"), before);
  }
  EXPECT_EQ(slurp(root_ / "results" / "snaphit.ovl"), cleared);
}

// An existing name is refused with its reason and left as it was: a file,
// a link to a file elsewhere (whose target keeps its bytes) and a link to
// nowhere (which creates nothing).
TEST_F(Replay, ARecordingIsWrittenOnlyIntoANewFile) {
  spit(root_ / "elsewhere.txt", "keep me");
  spit(root_ / "taken.rec", "a recording already");
  fs::create_symlink(root_ / "elsewhere.txt", root_ / "link.rec");
  fs::create_symlink(root_ / "nowhere.txt", root_ / "dangling.rec");
  for (const char* name : {"taken.rec", "link.rec", "dangling.rec"}) {
    SCOPED_TRACE(name);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(recordHeadless((root_ / "played").string(), SimOptions{}, kGame, (root_ / name).string()), 2);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(std::string("cannot record into ") + (root_ / name).string() + ": it exists already"),
              std::string::npos)
        << message;
  }
  EXPECT_EQ(slurp(root_ / "taken.rec"), "a recording already");
  EXPECT_EQ(slurp(root_ / "elsewhere.txt"), "keep me");
  EXPECT_TRUE(fs::is_symlink(root_ / "link.rec"));
  EXPECT_FALSE(fs::exists(root_ / "nowhere.txt"));
}

// An end or an event at an absurd call: the replay stops at --max-ticks
// and says so with its own status.
TEST_F(Replay, AReplayIsBoundedByMaxTicksWhateverCallsTheRecordingNames) {
  const std::string text = record();
  const std::string header = text.substr(0, text.find('\n') + 1);
  const std::string far = "9223372036854775807";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"end", header + "{\"call\":" + far +
                  ",\"ev\":\"end\",\"by\":\"host\",\"status\":0,\"state\":{},\"screen\":\"00000000\"}\n"},
      {"event, no end", header + "{\"call\":" + far + ",\"ev\":\"tick\",\"tick\":5}\n"},
  };
  for (const auto& c : cases) {
    std::string message;
    ReplayOptions o;
    o.maxTicks = 500;
    EXPECT_EQ(replay(c.text, message, o), kReplayCutShort) << c.name;
    EXPECT_NE(message.find("stopped at --max-ticks (500 ticks) at call"), std::string::npos) << message;
    EXPECT_NE(message.find("recording's end at call " + far), std::string::npos) << message;
  }
}

// The recorder's own copy (F9) holds the lines the file got, from a form
// of a few bytes an event; the game files' sums in its header are those of
// the start, taken when the copy is saved or just before the game writes.
TEST_F(Replay, TheRecordersCopyIsCompactAndSumsTheFilesAsTheyWereAtTheStart) {
  putAllTimeEntry(root_ / "played");
  const std::string startOverlay = slurp(root_ / "played" / "snaphit.ovl");
  std::unique_ptr<replay::Recorder> recorder;
  std::string why;
  std::FILE* file = replay::createRecordingFile((root_ / "game.rec").string(), why);
  ASSERT_NE(file, nullptr) << why;
  SimOptions o;
  o.front = [&](Host& sim) -> Host& {
    recorder = std::make_unique<replay::Recorder>(sim, file, "test", gameDigests());
    return *recorder;
  };
  ASSERT_EQ(runHeadless((root_ / "played").string(), o, std::string(kGame) + kClearAllTime), 0);
  ASSERT_TRUE(recorder->finish(0));
  const std::string written = slurp(root_ / "game.rec");
  ASSERT_NE(slurp(root_ / "played" / "snaphit.ovl"), startOverlay);

  const fs::path here = fs::current_path();
  fs::current_path(root_);
  const std::string name = recorder->saveCopy();
  fs::current_path(here);
  ASSERT_EQ(name, "snaphit-0001.rec");
  const std::string copy = slurp(root_ / name);
  // The same lines but the end line.
  const std::string withoutEnd = written.substr(0, written.rfind('\n', written.size() - 2) + 1);
  EXPECT_EQ(copy, withoutEnd);
  std::string error;
  const auto parsed = replay::parseRecording(copy, error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_GT(parsed->events.size(), 1000u);
  EXPECT_LT(recorder->bytesHeld(), 8 * parsed->events.size());
  EXPECT_LT(recorder->bytesHeld() * 5, copy.size());
  // With a file the sums were taken at the start, the overlay's before the
  // game cleared its table.
  EXPECT_EQ(parsed->files, replay::parseRecording(written, error)->files);
  const auto overlay = std::find_if(parsed->files.begin(), parsed->files.end(),
                                    [](const replay::FileSum& f) { return f.name == "snaphit.ovl"; });
  ASSERT_NE(overlay, parsed->files.end());
  EXPECT_EQ(overlay->crc, replay::crc32(startOverlay.data(), startOverlay.size()));
}

// Without a file nothing is read at the start: the game's files are summed
// when the copy is saved, the one it wrote just before its write.
TEST_F(Replay, ARecordingInMemorySumsTheGameFilesOnlyWhenSavedOrWritten) {
  putAllTimeEntry(root_ / "played");
  const std::string startOverlay = slurp(root_ / "played" / "snaphit.ovl");
  std::unique_ptr<replay::Recorder> recorder;
  SimOptions o;
  o.front = [&](Host& sim) -> Host& {
    recorder = std::make_unique<replay::Recorder>(sim, nullptr, "test", gameDigests());
    return *recorder;
  };
  ASSERT_EQ(runHeadless((root_ / "played").string(), o, kClearAllTime), 0);
  ASSERT_NE(slurp(root_ / "played" / "snaphit.ovl"), startOverlay);
  // A file the game never wrote, changed after the start by someone else,
  // shows as it is when the copy is saved: it was not read before.
  std::string tour = slurp(root_ / "played" / "tour.snp");
  tour[100] = static_cast<char>(tour[100] ^ 0x5A);
  spit(root_ / "played" / "tour.snp", tour);

  const fs::path here = fs::current_path();
  fs::current_path(root_);
  const std::string name = recorder->saveCopy();
  fs::current_path(here);
  std::string error;
  const auto parsed = replay::parseRecording(slurp(root_ / name), error);
  ASSERT_TRUE(parsed) << error;
  int seen = 0;
  for (const replay::FileSum& f : parsed->files) {
    const std::string* expected = f.name == "snaphit.ovl" ? &startOverlay : f.name == "tour.snp" ? &tour : nullptr;
    if (expected == nullptr) continue;
    ++seen;
    EXPECT_EQ(f.crc, replay::crc32(expected->data(), expected->size())) << f.name;
  }
  EXPECT_EQ(seen, 2);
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
      // What memory a line takes is bounded: by its length and its nesting.
      {"a line too long", header + "{\"call\":1,\"ev\":\"key\",\"key\":[" + std::string(replay::kMaxLineBytes, '1') + "]}\n",
       "line 2: longer than 4194304 bytes"},
      {"nested too deep", header + "{\"call\":1,\"ev\":\"key\",\"key\":" + std::string(100000, '[') +
                              std::string(100000, ']') + "}\n",
       "line 2: arrays or objects nested deeper than 8"},
      // Values no host can have made.
      {"an end status no exit status can carry",
       header + "{\"call\":9,\"ev\":\"end\",\"by\":\"program\",\"status\":999,\"state\":{},\"screen\":\"00000000\"}\n",
       "line 2: \"status\" is 999, outside 0..255"},
      {"a negative start tick", "{\"ev\":\"header\",\"format\":1,\"build\":\"x\",\"mouse\":true,\"startTick\":-5,\"files\":[]}\n",
       "line 1: \"startTick\" is -5, outside 0..2147483647"},
      {"a negative tick", header + "{\"call\":1,\"ev\":\"tick\",\"tick\":-1}\n", "line 2: \"tick\" is -1, outside"},
      {"button 99", header + "{\"call\":1,\"ev\":\"button\",\"button\":99,\"down\":true}\n",
       "line 2: \"button\" is 99, outside 1..3"},
      {"button 0", header + "{\"call\":1,\"ev\":\"button\",\"button\":0,\"down\":true}\n", "outside 1..3"},
      {"a key given twice", header + "{\"call\":1,\"ev\":\"tick\",\"tick\":1,\"tick\":2}\n",
       "line 2: the key \"tick\" appears twice"},
      {"a key given twice in the header", "{\"ev\":\"header\",\"ev\":\"header\",\"format\":1}\n",
       "line 1: the key \"ev\" appears twice"},
      // Junk is quoted, never echoed raw to the terminal.
      {"a terminal's control code in an event's name", header + "{\"call\":1,\"ev\":\"\\u001b[2J\"}\n",
       "line 2: unknown event \"\\x1B[2J\""},
      {"bytes that are not UTF-8", header + "{\"call\":1,\"ev\":\"\xff\xfe\"}\n", "\\xFF"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(replay(c.text, message), 2) << c.name;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
    EXPECT_TRUE(std::all_of(message.begin(), message.end(), [](unsigned char ch) { return ch == '\n' || (ch >= 0x20 && ch < 0x7F); }))
        << c.name << ": " << message;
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
