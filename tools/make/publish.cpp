#include "publish.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "bytes/utf8_path.h"
#include "commands.h"
#include "file_reader.h"
#include "output_file.h"
#include "report.h"

namespace fs = std::filesystem;

namespace {

std::string base64(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) v |= bytes[i + 2];
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += n > 1 ? kDigits[(v >> 6) & 63] : '=';
    out += n > 2 ? kDigits[v & 63] : '=';
  }
  return out;
}

// Where a built or installed tool finds the page: beside itself (the build
// tree, where `make web` puts a copy) or in the installed share folder.
std::vector<fs::path> pagePlaces(const std::string& self) {
  std::error_code error;
  const fs::path proc = pathFromUtf8("/proc/self/exe"), page = pathFromUtf8("publish-page.html");
  fs::path exe = fs::exists(proc, error) ? fs::read_symlink(proc, error) : fs::path();
  if (exe.empty() || error) exe = fs::absolute(pathFromUtf8(self), error);
  const fs::path dir = exe.parent_path();
  return {dir / page, dir.parent_path() / pathFromUtf8("share/snaphit") / page};
}

std::string readText(const fs::path& path, std::string& why) {
  std::vector<uint8_t> bytes;
  if (!readWholeFile(utf8Of(path), bytes, why)) return {};
  return {bytes.begin(), bytes.end()};
}

}  // namespace

std::string publishedNameProblem(const std::string& name) {
  const std::string problem = fileNameProblem(name, true);
  if (!problem.empty()) return problem;
  // The page stores and lists the file under this name, in an attribute:
  // what would need quoting there has no place in it.
  const auto plain = [](unsigned char c) {
    return c > ' ' && c < 0x7F && std::string_view("\"'&<>/\\").find(static_cast<char>(c)) == std::string_view::npos;
  };
  if (!std::all_of(name.begin(), name.end(), plain))
    return "the page lists game files by names of letters, digits and plain punctuation; rename \"" + name + "\"";
  return "";
}

std::string publishedPage(const std::string& page, const std::vector<PublishedGame>& games, std::string& why) {
  const std::string mark = std::string(kGamesMark) + "\n";
  const size_t at = page.find(mark);
  if (at == std::string::npos || page.find(mark, at + 1) != std::string::npos) {
    why = "not the page to publish with (it should hold the line " + std::string(kGamesMark) + " once)";
    return {};
  }
  std::string files;
  for (const PublishedGame& g : games)
    files += "<script type=\"text/x-snaphit-file\" data-file=\"" + g.name + "\">" + base64(g.bytes) + "</script>\n";
  return page.substr(0, at) + files + page.substr(at + mark.size());
}

int runPublishCommand(const PublishOptions& options, const std::string& self, std::ostream& out) {
  std::vector<PublishedGame> games;
  std::set<std::string> names;
  bool ok = true;
  for (const std::string& file : options.games) {
    PublishedGame g;
    g.name = utf8Of(pathFromUtf8(file).filename());
    std::string why;
    if (!readInputFile(file, g.bytes, out)) {
      ok = false;
      continue;
    }
    why = publishedNameProblem(g.name);
    if (why.empty() && !acceptedAsGameFile(g.bytes, why)) why = "the game would not play it: " + why;
    if (why.empty() && !names.insert(g.name).second) why = "a game file of this name is already in the page";
    if (!why.empty()) {
      report(out, Severity::kError, file, why);
      ok = false;
      continue;
    }
    games.push_back(std::move(g));
  }
  if (!ok) return 1;

  std::string page, why, pageName = options.page;
  if (!pageName.empty()) {
    page = readText(pathFromUtf8(pageName), why);
  } else {
    for (const fs::path& place : pagePlaces(self)) {
      std::error_code error;
      if (!fs::exists(place, error)) continue;
      pageName = utf8Of(place);
      page = readText(place, why);
      break;
    }
    if (pageName.empty()) {
      report(out, Severity::kError, "publish-page.html",
             "not found beside snaphit-make; `make web` builds it into build-web/ (and copies it beside the built "
             "tool): name it with --page FILE");
      return 1;
    }
  }
  if (page.empty()) {
    report(out, Severity::kError, pageName, why.empty() ? "empty" : why);
    return 1;
  }
  const std::string published = publishedPage(page, games, why);
  if (published.empty()) {
    report(out, Severity::kError, pageName, why);
    return 1;
  }
  std::string output = options.output;
  if (output.empty()) output = utf8Of(pathFromUtf8(games.front().name).replace_extension(pathFromUtf8(".html")));
  for (const std::string& file : options.games) {
    std::error_code error;
    if (fs::equivalent(pathFromUtf8(file), pathFromUtf8(output), error)) {
      report(out, Severity::kError, output, "is one of the game files; the page goes to a file of its own");
      return 1;
    }
  }
  if (!replaceFile(output, {reinterpret_cast<const uint8_t*>(published.data()), published.size()}, why)) {
    report(out, Severity::kError, output, why);
    return 1;
  }
  return 0;
}
