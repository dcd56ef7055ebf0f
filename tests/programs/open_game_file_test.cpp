// A game file opened from elsewhere lands in the game's folder under a name
// the game lists, and never over another file.
#include <gtest/gtest.h>

#include "game/data/writer.h"
#include "bytes/utf8_path.h"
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
      // Letters the game's list cannot hold are left out of the new name.
      {"Spiel f\xc3\xbcr Gr\xc3\xb6\xc3\x9f" "e.snp", {}, "SpielfrG.snp"},
      {"Spiel f\xc3\xbcr Gr\xc3\xb6\xc3\x9f" "e.snp", {{"SpielfrG.snp", theirs}}, "Spielfr1.snp"},
      // The game lists names in any letter case: one differing in case only is taken too.
      {"family.snp", {{"FAMILY.SNP", theirs}}, "family1.snp"},
  };
  for (const auto& c : cases) {
    TempDir from, folder;
    from.write(c.given, mine);
    for (const auto& [name, bytes] : c.there) folder.write(name, bytes);
    const OpenedGame opened = openGameFile(from.file(c.given), folder.path());
    EXPECT_EQ(opened.error, "") << c.given;
    EXPECT_EQ(opened.name, c.taken) << c.given;
    EXPECT_EQ(folder.read(c.taken), mine) << c.given;
    for (const auto& [name, bytes] : c.there) {
      if (name == c.taken) continue;
      EXPECT_EQ(folder.read(name), bytes) << c.given << ": " << name << " kept";
    }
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
  EXPECT_TRUE(std::filesystem::is_empty(pathFromUtf8(folder.path())));
}

// A file from a read-only place (a CD, a mail program's cache) is copied
// writable: the game keeps its scores in it.
TEST(OpenGameFile, TheCopyIsWritable) {
  TempDir from, folder;
  from.write("family.snp", gameBytes("Mine"));
  namespace fs = std::filesystem;
  const fs::path given = pathFromUtf8(from.file("family.snp"));
  fs::permissions(given, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const OpenedGame opened = openGameFile(from.file("family.snp"), folder.path());
  fs::permissions(given, fs::perms::owner_all);
  ASSERT_EQ(opened.error, "");
  EXPECT_NE(fs::status(pathFromUtf8(folder.file(opened.name))).permissions() & fs::perms::owner_write, fs::perms::none);
}
