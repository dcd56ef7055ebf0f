// `publish`: game files put into the page template as one HTML file; what
// the page could not carry is refused with the file named.
#include <gtest/gtest.h>

#include <sstream>

#include "game/data/writer.h"
#include "make/publish.h"
#include "support/fixtures.h"

using fixtures::TempDir;

namespace {

const std::string kPage = std::string("<head>\n") + kGamesMark + "\n</head>\n";

struct Published {
  int status;
  std::string text;
};

Published publish(const std::vector<std::string>& games, const std::string& output, const std::string& page) {
  std::ostringstream out;
  const int status = runPublishCommand({games, output, page}, "/nowhere/snaphit-make", out);
  return {status, out.str()};
}

std::string text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

TEST(Publish, TheGamesTakeTheMarksPlaceInBase64InTheirOrder) {
  std::string why;
  const std::string page = publishedPage(kPage, {{"a.snp", {'M', 'a', 'n'}}, {"b.snp", {0xFF, 0x00}}, {"c.snp", {}}},
                                         why);
  EXPECT_EQ(page,
            "<head>\n"
            "<script type=\"text/x-snaphit-file\" data-file=\"a.snp\">TWFu</script>\n"
            "<script type=\"text/x-snaphit-file\" data-file=\"b.snp\">/wA=</script>\n"
            "<script type=\"text/x-snaphit-file\" data-file=\"c.snp\"></script>\n"
            "</head>\n");
}

TEST(Publish, APageWithoutExactlyOneMarkIsNotThePageToPublishWith) {
  for (const std::string& page : {std::string("<head></head>"), kPage + kPage}) {
    std::string why;
    EXPECT_EQ(publishedPage(page, {{"a.snp", {1}}}, why), "");
    EXPECT_NE(why.find("not the page to publish with"), std::string::npos) << why;
  }
}

TEST(Publish, WritesThePageWithTheGameFilesBytesAsTheGameTakesThem) {
  TempDir dir;
  const auto game = buildGameFile(fixtures::tinyGame());
  dir.write("tiny.snp", game);
  dir.write("page.html", std::vector<uint8_t>(kPage.begin(), kPage.end()));
  const Published run = publish({dir.file("tiny.snp")}, dir.file("out.html"), dir.file("page.html"));
  ASSERT_EQ(run.status, 0) << run.text;
  std::string why;
  EXPECT_EQ(text(dir.read("out.html")), publishedPage(kPage, {{"tiny.snp", game}}, why));
  EXPECT_EQ(text(dir.read("tiny.snp")), text(game)) << "the game file stays as it was";
}

TEST(Publish, RefusesWhatThePageCouldNotCarryNamingTheFile) {
  TempDir dir;
  const auto game = buildGameFile(fixtures::tinyGame());
  auto broken = game;
  broken.push_back(0);  // its check field no longer matches its length
  dir.write("page.html", std::vector<uint8_t>(kPage.begin(), kPage.end()));
  dir.write("notmark.html", std::vector<uint8_t>{'<', 'p', '>'});
  for (const char* name : {"good.snp", "a&b.snp", "a b.snp", "longer-than-12.snp", "game.txt"})
    dir.write(name, game);
  dir.write("broken.snp", broken);
  std::filesystem::create_directory(dir.file("sub"));
  dir.write("sub/good.snp", game);
  const struct {
    std::vector<std::string> games;
    std::string output, page, says;
  } cases[] = {
      {{"broken.snp"}, "out.html", "page.html", "broken.snp: the game would not play it: its check field"},
      {{"missing.snp"}, "out.html", "page.html", "missing.snp: no such file"},
      {{"a&b.snp"}, "out.html", "page.html", "a&b.snp: the page lists game files by names"},
      {{"a b.snp"}, "out.html", "page.html", "a b.snp: the page lists game files by names"},
      {{"longer-than-12.snp"}, "out.html", "page.html", "at most 12 characters"},
      {{"game.txt"}, "out.html", "page.html", "names end in .snp"},
      {{"good.snp", "sub/good.snp"}, "out.html", "page.html", "sub/good.snp: a game file of this name is already"},
      {{"good.snp"}, "good.snp", "page.html", "good.snp: is one of the game files"},
      {{"good.snp"}, "out.html", "notmark.html", "notmark.html: not the page to publish with"},
      {{"good.snp"}, "out.html", "nopage.html", "nopage.html: no such file"},
      {{"good.snp"}, "out.html", "", "publish-page.html: not found beside snaphit-make"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> games;
    for (const auto& g : c.games) games.push_back(dir.file(g));
    const Published run = publish(games, dir.file(c.output), c.page.empty() ? "" : dir.file(c.page));
    EXPECT_EQ(run.status, 1) << c.says;
    EXPECT_NE(run.text.find(c.says), std::string::npos) << run.text;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.html"))) << c.says;
    EXPECT_EQ(text(dir.read("good.snp")), text(game)) << c.says;
  }
}
