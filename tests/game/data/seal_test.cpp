// `snaphit-make seal`: a file edited by hand becomes acceptable again, and
// errors name the file.
#include <gtest/gtest.h>

#include "game/data/check.h"
#include "game/data/format.h"
#include "make/seal.h"
#include "support/fixtures.h"

namespace {

using fixtures::TempDir;

// Seals files in a temporary directory with runSeal, then reads them back to see which bytes
// changed. Sealing keeps the length and stamps the check field in place; a .snp name, in upper or
// lower case, also gets the signature, while an .ovl name does not. A file below the minimum for
// its kind, 39 bytes for a game and 50 for an overlay, is refused with status 1 and keeps its
// bytes. Stderr has to be captured before runSeal runs, since the errors are judged by their text.
TEST(Seal, StampsFilesOfEveryAcceptedLengthAndRefusesShorterOnes) {
  struct Case {
    const char* name;
    size_t length;
    int status;
    bool signature;  // game files get the signature word too
  };
  const Case cases[] = {
      {"game.snp", 39, 0, true},   {"GAME.SNP", 500, 0, true},     {"game.snp", 38, 1, false},
      {"snaphit.ovl", 50, 0, false}, {"snaphit.ovl", 49, 1, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::vector<uint8_t> original(c.length, 'x');
    dir.write(c.name, original);
    testing::internal::CaptureStderr();
    const int status = runSeal(dir.file(c.name));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.name << " " << c.length;
    const auto bytes = dir.read(c.name);
    ASSERT_EQ(bytes.size(), c.length) << "sealing never changes the length";
    if (c.status != 0) {
      EXPECT_EQ(bytes, original) << c.name;
      EXPECT_NE(errors.find(c.name), std::string::npos) << errors;
      EXPECT_NE(errors.find("too short"), std::string::npos) << errors;
      continue;
    }
    // The match is judged from the eight stored bytes and the file length alone, so a body of
    // nothing but 'x' can be sealed.
    EXPECT_TRUE(checkFieldMatches(std::span(bytes).subspan(format::kCheckOffset, 8), c.length)) << c.name;
    EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 10), c.signature ? "SNAPHIT" : "xxxxxxx") << c.name;
    EXPECT_TRUE(std::all_of(bytes.begin() + 18, bytes.end(), [](uint8_t b) { return b == 'x'; }));
  }
}

TEST(Seal, AGameFileChangedAfterBuildingPassesAgainOnceResealed) {
  TempDir dir;
  auto bytes = buildGameFile(fixtures::tinyGame(1));
  // One more byte makes the file longer than the length its check field was built for, so the
  // field has to be stamped anew.
  bytes.push_back(0);
  dir.write("tiny.snp", bytes);
  ASSERT_EQ(runSeal(dir.file("tiny.snp")), 0);
  const auto sealed = dir.read("tiny.snp");
  EXPECT_TRUE(checkFieldMatches(std::span(sealed).subspan(10, 8), sealed.size()));
}

TEST(Seal, AMissingFileIsNamedInTheError) {
  TempDir dir;
  testing::internal::CaptureStderr();
  EXPECT_NE(runSeal(dir.file("absent.snp")), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("absent.snp"), std::string::npos);
}

}  // namespace
