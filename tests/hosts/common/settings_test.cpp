// The window's remembered settings: where the file is, what any text in it
// gives, and that saving replaces the file whole and privately.
#include "hosts/common/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a comparison with expected text fails rather than throws.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// An absolute XDG_CONFIG_HOME wins. Unset, empty or relative, it gives way to .config under HOME,
// which must itself be absolute; with neither usable the path is empty, and loading and saving
// have to cope with that.
TEST(WindowSettings, PathFollowsTheBaseDirectoryRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  } cases[] = {
      {"/x/conf", "/home/p", "/x/conf/snaphit/window.conf"},
      {nullptr, "/home/p", "/home/p/.config/snaphit/window.conf"},
      {"", "/home/p", "/home/p/.config/snaphit/window.conf"},
      {"relative/conf", "/home/p", "/home/p/.config/snaphit/window.conf"},  // ignored
      {nullptr, "relative", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // The null checks matter: streaming a null char pointer into the message is undefined.
    EXPECT_EQ(windowSettingsPath(c.xdg, c.home), fs::path(c.want))
        << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

// Each line stands alone: one that is malformed leaves its setting at the default and does not
// stop the lines after it. A scale must be plain digits in range, so +3, 3x and 65 are refused,
// and spaces around the key are not trimmed. The explicit length of 23 in the NUL case keeps the
// bytes after the NUL in the string: its scale is refused, yet fullscreen=yes on the next line
// still counts.
TEST(WindowSettings, AnyTextGivesUsableSettings) {
  struct Case {
    std::string text;
    // In order: the scale, fullscreen, and 4:3 rather than square pixels. Empty braces mean the
    // defaults, 0, false and false.
    WindowSettings want;
  } cases[] = {
      {"scale=4\nfullscreen=yes\naspect=4:3\n", {4, true, true}},
      {"scale=2\r\nfullscreen=no\r\naspect=square\r\n", {2, false, false}},  // written on DOS
      {"aspect=4:3", {0, false, true}},                                       // no final newline
      {"# comment\n\nscale=5\nscale=6\n", {6, false, false}},                  // the last one counts
      {"scale=0\n", {}},
      {"scale=65\n", {}},
      {"scale=-3\n", {}},
      {"scale=+3\n", {}},
      {"scale=99999999999999999999\n", {}},
      {"scale=3x\n", {}},
      {"scale=\n", {}},
      {"fullscreen=1\naspect=wide\n", {}},
      {" scale=3\nscale =3\n", {}},
      {"colour=blue\nscale\n=3\n", {}},
      {std::string("scale=3\0\nfullscreen=yes", 23), {0, true, false}},
      {std::string(5000, '='), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseWindowSettings(c.text), c.want) << "text: " << c.text.substr(0, 60);
  }
}

// Neither folder exists at first, so the first save has to make them. The second one finds a file
// already there and has to replace it.
TEST(WindowSettings, WhatIsSavedIsLoadedAgain) {
  fixtures::TempDir dir;
  const fs::path file = fs::path(dir.path()) / "config" / "snaphit" / "window.conf";
  std::string why;
  for (const WindowSettings& s : {WindowSettings{3, false, false}, WindowSettings{5, true, true}}) {
    ASSERT_TRUE(saveWindowSettings(file, s, why)) << why;
    EXPECT_EQ(loadWindowSettings(file), s);
  }
  struct stat st {};
  ASSERT_EQ(stat(file.parent_path().c_str(), &st), 0);
  // The mask drops the file type bits, leaving only the permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder made for the settings is private";
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator{}), 1);
}

TEST(WindowSettings, AFileThatCannotBeReadGivesTheDefaults) {
  fixtures::TempDir dir;
  const fs::path big = fs::path(dir.path()) / "big.conf";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load. Its first line is valid on purpose: if the file were read after all, the scale would
  // come out as 4 and not as the default.
  std::ofstream(big) << "scale=4\n" << std::string(8000, '#') << "\n";
  EXPECT_EQ(loadWindowSettings(big), WindowSettings{}) << "an implausibly long file is not read";
  EXPECT_EQ(loadWindowSettings(fs::path(dir.path()) / "missing.conf"), WindowSettings{});
  EXPECT_EQ(loadWindowSettings(dir.path()), WindowSettings{}) << "a folder in the file's place";
  // An empty path is what windowSettingsPath gives when no home is usable.
  EXPECT_EQ(loadWindowSettings({}), WindowSettings{});
}

TEST(WindowSettings, SavingReplacesASymlinkRatherThanWritingThroughIt) {
  fixtures::TempDir dir;
  const fs::path folder = fs::path(dir.path()) / "snaphit";
  fs::create_directories(folder);
  const fs::path elsewhere = fs::path(dir.path()) / "elsewhere";
  std::ofstream(elsewhere) << "not ours";
  fs::create_symlink(elsewhere, folder / "window.conf");
  std::string why;
  ASSERT_TRUE(saveWindowSettings(folder / "window.conf", {2, false, true}, why)) << why;
  // The link's target keeps its text and the name itself stops being a link; together they show
  // that the link was replaced, not followed.
  EXPECT_EQ(slurp(elsewhere), "not ours");
  EXPECT_FALSE(fs::is_symlink(folder / "window.conf"));
  EXPECT_EQ(loadWindowSettings(folder / "window.conf"), (WindowSettings{2, false, true}));
}

// The temporary name used to be the PID: a link planted there in advance
// made every save fail.
TEST(WindowSettings, ALinkPlantedWhereTheTemporaryCopyOnceWentChangesNothing) {
  fixtures::TempDir dir;
  const fs::path folder = fs::path(dir.path()) / "snaphit";
  fs::create_directories(folder);
  const fs::path elsewhere = fs::path(dir.path()) / "elsewhere";
  std::ofstream(elsewhere) << "not ours";
  // Saving runs in this same process, so getpid() here gives the very number such a temporary name
  // would have carried.
  fs::create_symlink(elsewhere, folder / ("window.conf." + std::to_string(::getpid()) + ".new"));
  std::string why;
  ASSERT_TRUE(saveWindowSettings(folder / "window.conf", {3, true, false}, why)) << why;
  EXPECT_TRUE(why.empty()) << why;
  EXPECT_EQ(slurp(elsewhere), "not ours");
  EXPECT_EQ(loadWindowSettings(folder / "window.conf"), (WindowSettings{3, true, false}));
  // Nothing but the file and the planted link is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST(WindowSettings, SavingSaysWhyItCouldNot) {
  std::string why;
  // The reason has to name HOME, since an empty path comes from having no usable home directory.
  EXPECT_FALSE(saveWindowSettings({}, {3, false, false}, why));
  EXPECT_NE(why.find("HOME"), std::string::npos) << why;
  fixtures::TempDir dir;
  // A regular file in the place of a parent folder makes creating the folder fail whoever runs the
  // test, which missing permissions would not do for root.
  const fs::path blocked = fs::path(dir.path()) / "file";
  std::ofstream(blocked) << "a file where the folder should be";
  // Cleared so that the text checked at the end can only come from the second failure, not be left
  // over from the first.
  why.clear();
  EXPECT_FALSE(saveWindowSettings(blocked / "snaphit" / "window.conf", {3, false, false}, why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
