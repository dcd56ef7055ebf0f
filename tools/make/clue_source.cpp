// Loading a game for `clues` and `preview`, and the name filter of `clues`.
#include "clue_source.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "bytes/utf8_path.h"
#include "commands.h"
#include "game/data/format.h"
#include "file_reader.h"
#include "manifest.h"
#include "picture_files.h"
#include "report.h"

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  return std::equal(tail.rbegin(), tail.rend(), s.rbegin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == '\'') continue;  // "farmer's" is one word
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

std::string singular(const std::string& w) {
  return w.size() > 3 && w.back() == 's' ? w.substr(0, w.size() - 1) : w;
}

}  // namespace

bool loadClueSource(const std::string& path, ClueSource& source, std::ostream& out) {
  return loadClueSource(path, source, out, ManifestOptions{});
}

bool loadClueSource(const std::string& path, ClueSource& source, std::ostream& out,
                    const ManifestOptions& options) {
  source = ClueSource{};
  source.path = path;
  // A photograph alone stands for a draft game of one screen: it fitted.
  const bool photo = options.draft && (endsWith(path, ".png") || endsWith(path, ".PNG") || isJpeg(path));
  if (endsWith(path, ".json") || photo) {
    std::vector<std::string> warnings;
    try {
      ManifestLayout layout;
      const std::string name = utf8Of(pathFromUtf8(path).filename());
      const nlohmann::json draft = {{"format", "snaphit-game"}, {"fourLevels", true},
                                    {"games", {{{"code", ""}, {"title", ""}}}},
                                    {"screens", {{{"picture", name}, {"fit", true}}}}};
      source.game = photo ? readGameManifest(draft, path, filePictures(path), warnings, options, &layout)
                          : readGameManifest(path, warnings, options, &layout);
      source.bytes = buildGameFile(source.game);
      source.regionNames = std::move(layout.regionNames);
      source.pictureNames = std::move(layout.pictureNames);
      source.frames = std::move(layout.frames);
    } catch (const std::exception& e) {
      report(out, Severity::kError, e.what());
      return false;
    }
    source.fromManifest = true;
  } else {
    if (!readInputFile(path, source.bytes, out)) return false;
    std::string why;
    if (!looksLikeGameFile(path, source.bytes) || !acceptedAsGameFile(source.bytes, why)) {
      report(out, Severity::kError, path, "not a game file the game would take" + (why.empty() ? "" : ": " + why));
      return false;
    }
    ParsedGame parsed;
    ReadProblems problems;
    if (!parseGameFile(source.bytes, parsed, problems)) {
      report(out, Severity::kError, path, problems.errors.empty() ? "cannot be read" : problems.errors.front());
      return false;
    }
    source.game = parsed.source;
  }
  source.regionNames.resize(source.game.screens.size());
  source.pictureNames.resize(source.game.screens.size());
  source.frames.resize(source.game.screens.size());
  return true;
}

int screenNumberOf(const GameSource& game, size_t index) {
  return static_cast<int>(game.hasIntroScreen ? index : index + 1);
}

std::vector<int> acceptedRegions(const std::array<uint8_t, 9>& mask) {
  std::vector<int> regions;
  for (int r = 0; r < format::kRegionsInMask; ++r)
    if (mask[r / 8] & (0x80 >> (r % 8))) regions.push_back(r);
  return regions;
}

std::string regionName(const ClueSource& source, size_t index, int region) {
  const auto& names = source.regionNames[index];
  if (region >= 0 && static_cast<size_t>(region) < names.size() && !names[region].empty())
    return names[region];
  return "region-" + std::to_string(region);
}

std::vector<std::string> otherNamesInClue(const std::vector<std::string>& lines,
                                          const std::vector<std::string>& names,
                                          const std::vector<int>& accepted) {
  std::string text;
  for (const auto& l : lines) text += l + " ";
  const std::vector<std::string> ws = words(text);
  std::vector<std::string> found;
  for (size_t r = 0; r < names.size(); ++r) {
    if (std::find(accepted.begin(), accepted.end(), static_cast<int>(r)) != accepted.end()) continue;
    std::string compact;
    for (const auto& w : words(names[r])) compact += w;
    if (compact.empty()) continue;
    bool match = false;
    for (size_t i = 0; i < ws.size() && !match; ++i) {
      std::string run;
      for (size_t k = i; k < ws.size() && k < i + 3 && !match; ++k) {
        run += ws[k];
        match = singular(run) == singular(compact);
      }
    }
    if (match) found.push_back(names[r]);
  }
  return found;
}
