// `snaphit-make publish`: game files put into the page as one HTML file that
// plays them anywhere, from a file, with nothing fetched (publish-page.html,
// written by the web build, is that page without its game files).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct PublishOptions {
  std::vector<std::string> games;
  std::string output;  // default: the first game's name with .html, here
  std::string page;    // default: publish-page.html where the tool finds it
};

// The line of publish-page.html that the game files take the place of.
inline constexpr const char* kGamesMark = "<!-- snaphit: the game files -->";

struct PublishedGame {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The page with the games in it, or "" (with the reason) when `page` is not
// the page to publish with. The studio writes the same bytes.
std::string publishedPage(const std::string& page, const std::vector<PublishedGame>& games, std::string& why);

// Why the page could not carry a game file of this name, or "".
std::string publishedNameProblem(const std::string& name);

// `self` is the tool's own path, to find publish-page.html beside it.
int runPublishCommand(const PublishOptions& options, const std::string& self, std::ostream& out);
