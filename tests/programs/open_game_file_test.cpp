// A game file opened from elsewhere lands in the game's folder under a name
// the game lists, and never over another file.
#include <gtest/gtest.h>

#include "game/data/writer.h"
#include "programs/open_game_file.h"
#include "support/fixtures.h"

using fixtures::TempDir;

namespace {

std::vector<uint8_t> gameBytes(const char* title) { return buildGameFile(fixtures::tinyGame(1, true, title, "OPEN")); }

}  // namespace

TEST(OpenGameFile, CopiesUnderAListedNameNeverOverAnotherFile) {
  const auto mine = gameBytes("Mine"), theirs = gameBytes("Theirs");
  const struct {
    const char* given;                                    // the opened file's name
    std::vector<std::pair<std::string, std::vector<uint8_t>>> there;  // the folder before
    const char* taken;                                    // the name the game gets
  } cases[] = {
      {"family.snp", {}, "family.snp"},
      {"family.snp", {{"family.snp", theirs}}, "family1.snp"},
      {"family.snp", {{"family.snp", theirs}, {"family1.snp", theirs}}, "family2.snp"},
      {"family.snp", {{"family.snp", mine}}, "family.snp"},  // already there: taken as it is
      {"Family.SNP", {}, "Family.SNP"},
      {"family game (1).snp", {}, "familyga.snp"},
      {"longname.snp", {{"longname.snp", theirs}}, "longnam1.snp"},
      {"download.bin", {}, "download.snp"},
      {"..snp", {}, "game.snp"},
  };
  for (const auto& c : cases) {
    TempDir from, folder;
    from.write(c.given, mine);
    for (const auto& [name, bytes] : c.there) folder.write(name, bytes);
    const OpenedGame opened = openGameFile(from.file(c.given), folder.path());
    EXPECT_EQ(opened.error, "") << c.given;
    EXPECT_EQ(opened.name, c.taken) << c.given;
    EXPECT_EQ(folder.read(c.taken), mine) << c.given;
    for (const auto& [name, bytes] : c.there)
      if (name != c.taken) EXPECT_EQ(folder.read(name), bytes) << c.given << ": " << name << " kept";
  }
}

TEST(OpenGameFile, AFileTheGameWouldNotPlayIsNotCopied) {
  TempDir from, folder;
  auto broken = gameBytes("Broken");
  broken.push_back(0);  // its check field no longer matches its length
  from.write("broken.snp", broken);
  from.write("notes.snp", std::vector<uint8_t>{'h', 'i'});
  for (const char* name : {"broken.snp", "notes.snp", "missing.snp"}) {
    const OpenedGame opened = openGameFile(from.file(name), folder.path());
    EXPECT_EQ(opened.name, "") << name;
    EXPECT_NE(opened.error.find(name), std::string::npos) << opened.error;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}
