// The worked example of docs/authoring.md, built as the docs show it: the
// manifest is read out of the docs themselves, beside a photograph-sized
// JPEG drawn to match, and its commands give the output the docs print.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "authoring.h"
#include "make/playtest.h"
#include "make/regions.h"

using namespace authoring;
using fixtures::TempDir;

namespace {

std::string docs() {
  std::ifstream in(SNAPHIT_SOURCE_DIR "/docs/authoring.md");
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The first block fenced with `fence` after `heading`.
std::string block(const std::string& text, const std::string& heading, const std::string& fence) {
  const size_t at = text.find(heading);
  if (at == std::string::npos) return "";
  const size_t start = text.find(fence + "\n", at);
  if (start == std::string::npos) return "";
  const size_t from = start + fence.size() + 1;
  return text.substr(from, text.find("```\n", from) - from);
}

// What the shot in the docs shows: sky, sun, sea with a boat, sand with a
// crab and a towel, in the photograph's 2400x1800 pixels.
Rgb beachAt(int x, int y) {
  auto in = [](double dx, double dy, double rx, double ry) { return dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1; };
  if (in(x - 400, y - 300, 160, 160)) return {250, 200, 40};
  if (y >= 820 && y < 960) {
    const double t = (y - 820) / 140.0;
    if (x >= 1500 + 100 * t && x < 1900 - 100 * t) return {140, 60, 30};
  }
  if (in(x - 800, y - 1500, 130, 90)) return {220, 60, 50};
  if ((x >= 1400 && x < 1900 && y >= 1350 && y < 1600) || in(x - 1900, y - 1475, 60, 125))
    return (x / 50) % 2 ? Rgb{240, 240, 240} : Rgb{40, 90, 200};
  if (y < 700) return {uint8_t(120 + y / 12), uint8_t(170 + y / 20), 235};
  if (y < 1200) return {20, uint8_t(80 + (x + y) % 7), 150};
  return {uint8_t(215 + (x * 7 + y * 3) % 9), 190, 130};
}

}  // namespace

TEST(DocsExample, TheWorkedExampleBuildsChecksAndPlaysAsTheDocsShow) {
  const std::string text = docs();
  const std::string manifest = block(text, "## A worked example", "```json");
  ASSERT_FALSE(manifest.empty()) << "no JSON block under the worked example";
  TempDir dir;
  std::ofstream(dir.file("beach.json")) << manifest;
#if SNAPHIT_MAKE_JPEG
  writeJpeg(dir.file("beach.jpg"), 2400, 1800, beachAt, 90);
#else
  GTEST_SKIP() << "this build reads no JPEG";
#endif

  ToolRun built = game(dir.file("beach.json"), dir.file("beach.snp"));
  ASSERT_EQ(built.status, 0) << built.text;
  EXPECT_EQ(built.text, "") << "the example builds without a warning";

  ToolRun checked = check(dir.file("beach.snp"));
  EXPECT_EQ(checked.status, 0) << checked.text;
  const std::string said = "beach.snp: game file, accepted by the game; 0 error(s), 0 warning(s)";
  EXPECT_NE(text.find("$ snaphit-make check beach.snp\n" + said + "\n"), std::string::npos) << "the docs show it";
  EXPECT_EQ(checked.text, dir.file("") + said + "\n");

  std::ostringstream listing, problems;
  EXPECT_EQ(runRegionsCommand({.file = dir.file("beach.json"), .output = dir.file("regions.png")}, listing, problems),
            0)
      << problems.str();
  for (const char* region : {"0 sea", "1 boat", "2 sun", "3 crab", "4 towel"})
    EXPECT_NE(listing.str().find(std::string("  region ") + region + ": "), std::string::npos) << listing.str();
  EXPECT_EQ(listing.str().find("no clue asks it"), std::string::npos) << listing.str();

  std::ostringstream played, err;
  EXPECT_EQ(runPlaytestCommand({.file = dir.file("beach.snp")}, played, err), 0) << played.str() << err.str();
  const std::string last = "playtest: 4 level(s) played, 20 clue(s) tried, 0 problem(s)";
  EXPECT_NE(played.str().find(last + "\n"), std::string::npos) << played.str();
  EXPECT_NE(text.find(last), std::string::npos) << "the docs show it";
}
