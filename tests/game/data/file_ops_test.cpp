// Directory search, file length, block reads, the record sort and in-place
// writes, as the scan and the high-score tables use them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "game/data/data.h"
#include "game/data/data_io.h"
#include "loading.h"

namespace {

using fixtures::TempDir;

TEST(DosPattern, MatchesTheExtensionWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A star may run across dots, as in a.b.snp, but the dot of the pattern must itself be present,
  // so plain snp fails. A question mark stands for exactly one character, which is why gme.snp
  // does not match.
  const Case cases[] = {
      {"*.snp", "game.snp", true},     {"*.snp", "GAME.SNP", true},   {"*.snp", "Mixed.SnP", true},
      {"*.snp", "game.snpx", false},   {"*.snp", "game.sn", false},   {"*.snp", "game", false},
      {"*.snp", "snp", false},         {"*.snp", "a.b.snp", true},    {"*.snp", "game.snp.bak", false},
      {"snaphit.ovl", "SNAPHIT.OVL", true}, {"snaphit.ovl", "snaphit.ov", false},
      {"g?me.snp", "game.snp", true},  {"g?me.snp", "gme.snp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

// Of the seven entries made here, four are valid finds for *.snp. notes.txt has the wrong
// extension, toolongname1.snp has 16 characters, and folder.snp matches by name but is a
// directory. exactly8.snp, at 12 characters, just fits. Tests that add files or change the count
// must allow for these.
class DirectorySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.snp", "A.SNP", "c.Snp", "notes.txt", "toolongname1.snp", "exactly8.snp"})
      dir.write(name, std::vector<uint8_t>(5, 0));
    std::filesystem::create_directory(pathFromUtf8(dir.file("folder.snp")));
  }
  TempDir dir;
};

TEST_F(DirectorySearch, FindsOrdinaryFilesWhoseNamesFitTwelveCharactersSortedByName) {
  Rig here(loadingIn(dir.path()));
  ASSERT_EQ(countMatchingFiles("*.snp"), 4);
  // The list needs one slot more than the count, because names start at index 1. Each name comes
  // back padded with blanks to 12 characters.
  std::vector<std::string> names(5);
  listMatchingFiles("*.snp", names);
  EXPECT_EQ(names[0], "") << "slot 0 stays empty";
  EXPECT_EQ(names[1], "A.SNP       ");
  EXPECT_EQ(names[2], "b.snp       ");
  EXPECT_EQ(names[3], "c.Snp       ");
  EXPECT_EQ(names[4], "exactly8.snp");
}

TEST_F(DirectorySearch, ANameListSizedBeforeTheDirectoryGrewIsNotOverrun) {
  Rig here(loadingIn(dir.path()));
  std::vector<std::string> names(3);  // room for two names, four match
  listMatchingFiles("*.snp", names);
  EXPECT_EQ(names.size(), 3u);
  // The names kept are the first in sorted order, so slot 2 holds b.snp whatever order the
  // directory lists its entries in.
  EXPECT_EQ(names[2], "b.snp       ");
}

TEST_F(DirectorySearch, AnEmptyDirectoryMatchesNothing) {
  TempDir empty;
  // The rig is set on the local directory, so the files that SetUp made in the other one are not
  // counted.
  Rig here(loadingIn(empty.path()));
  EXPECT_EQ(countMatchingFiles("*.snp"), 0);
}

TEST_F(DirectorySearch, FileSizeCountsOnlyOrdinaryFiles) {
  Rig here(loadingIn(dir.path()));
  dir.write("eleven.snp", std::vector<uint8_t>(11, 0));
  EXPECT_EQ(fileSize("eleven.snp"), 11);
  EXPECT_EQ(fileSize("eleven.snp  "), 11) << "field padding is not part of the name";
  // A folder, a missing file and an empty name all give -1, so a caller cannot tell from the
  // result which it was.
  EXPECT_EQ(fileSize("folder.snp"), -1);
  EXPECT_EQ(fileSize("missing.snp"), -1);
  EXPECT_EQ(fileSize(""), -1);
}

TEST(ReadBlock, AShortReadKeepsTheRestOfTheDestination) {
  TempDir dir;
  dir.write("short.bin", std::vector<uint8_t>{1, 2, 3});
  std::FILE* file = std::fopen(dir.file("short.bin").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // The nines mark the places that a three-byte file cannot fill; they must still be there after
  // the read.
  std::vector<uint8_t> destination(6, 9);
  readBlock(file, destination);
  std::fclose(file);
  EXPECT_EQ(destination, (std::vector<uint8_t>{1, 2, 3, 9, 9, 9}));
}

// Packs the keys into six-byte records padded with blanks, sorts them in place and cuts the result
// back into strings. The padding stays on, so "fig" returns as "fig   " and expected values must
// be written that way.
std::vector<std::string> sorted(std::vector<std::string> keys, int keyOffset = 0, int keySize = 4) {
  const int size = 6;
  std::vector<uint8_t> records;
  for (auto& k : keys) {
    k.resize(size, ' ');
    records.insert(records.end(), k.begin(), k.end());
  }
  sortByKey(records, static_cast<int>(keys.size()), size, keyOffset, keySize);
  std::vector<std::string> out;
  for (size_t i = 0; i < keys.size(); ++i) out.emplace_back(records.begin() + i * size, records.begin() + (i + 1) * size);
  return out;
}

TEST(SortByKey, OrdersByTheKeyWithoutRegardToLetterCase) {
  struct Case {
    const char* what;
    std::vector<std::string> in, out;
  };
  // The key is the first three bytes in every case. abc1, ABC2 and abc3 are therefore equal and
  // must keep their order, and the digits after the key play no part. Byte 0xE9 counts as 233 and
  // follows 'z' at 122; as a signed value it would be negative and come first.
  const std::vector<Case> cases = {
      {"case-blind", {"pear", "Apple", "fig"}, {"Apple ", "fig   ", "pear  "}},
      {"equal keys keep their order", {"abc1", "ABC2", "abc3"}, {"abc1  ", "ABC2  ", "abc3  "}},
      {"trailing blanks sort before letters", {"ab_", "ab"}, {"ab    ", "ab_   "}},
      {"bytes compare unsigned", {"\xE9t", "zz"}, {"zz    ", "\xE9t    "}},
      {"only the key decides", {"b  1aa", "a  9zz"}, {"a  9zz", "b  1aa"}},
  };
  for (const Case& c : cases) EXPECT_EQ(sorted(c.in, 0, 3), c.out) << c.what;
}

TEST(WriteFileAt, OverwritesInPlaceAndReportsTheWrite) {
  TempDir dir;
  dir.write("table.snp", std::vector<uint8_t>(10, 0));
  Rig here(loadingIn(dir.path()));
  const uint8_t bytes[] = {7, 8};
  // Nothing has read table.snp beforehand, and the write goes ahead all the same. Bytes 3 and 4
  // change and the length stays ten.
  ASSERT_TRUE(writeFileAt("table.snp", 3, bytes));
  EXPECT_EQ(dir.read("table.snp"), (std::vector<uint8_t>{0, 0, 0, 7, 8, 0, 0, 0, 0, 0}));
  ASSERT_EQ(here.trace.writes.size(), 1u);
  EXPECT_EQ(here.trace.writes[0].file, "table.snp");
  EXPECT_EQ(here.trace.writes[0].offset, 3);
  EXPECT_EQ(here.trace.writes[0].length, 2);
}

TEST(WriteFileAt, NeverCreatesOrLengthensAFile) {
  TempDir dir;
  dir.write("table.snp", std::vector<uint8_t>(10, 0));
  Rig here(loadingIn(dir.path()));
  const uint8_t bytes[] = {7, 8};
  // Two bytes from offset 9 would end at 11 in a file of ten. The whole write is refused,
  // including the one byte that would fit, as the unchanged contents below confirm.
  EXPECT_FALSE(writeFileAt("table.snp", 9, bytes)) << "would reach past the end";
  EXPECT_FALSE(writeFileAt("table.snp", -1, bytes));
  EXPECT_FALSE(writeFileAt("other.snp", 0, bytes));
  EXPECT_EQ(dir.read("table.snp"), std::vector<uint8_t>(10, 0));
  EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(dir.file("other.snp"))));
  EXPECT_TRUE(here.trace.writes.empty());
}

TEST(WriteFileAt, LeavesAReadOnlyFileAlone) {
#ifndef _WIN32  // Windows has no root that writes read-only files
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
#endif
  TempDir dir;
  dir.write("locked.snp", std::vector<uint8_t>(10, 0));
  chmod(dir.file("locked.snp").c_str(), 0444);
  Rig here(loadingIn(dir.path()));
  const uint8_t bytes[] = {7};
  // The file exists and one byte at offset 0 fits, so the read-only mode is what makes this write
  // fail.
  EXPECT_FALSE(writeFileAt("locked.snp", 0, bytes));
  EXPECT_EQ(dir.read("locked.snp"), std::vector<uint8_t>(10, 0));
}

}  // namespace
