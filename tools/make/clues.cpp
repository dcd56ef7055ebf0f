// `clues`: every clue of every screen and level with the regions it accepts,
// for an author checking that each clue names one thing the player can see.
// A clue whose words spell the name of another region of its screen is
// flagged: the player may well click that one.
#include <algorithm>

#include "clue_source.h"
#include "game/data/format.h"
#include "review_commands.h"
#include "text_codec.h"

namespace {

bool asked(const std::array<std::string, 3>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
}

std::string joined(const std::array<std::string, 3>& lines) {
  std::string text;
  for (const auto& l : lines)
    if (!l.empty()) text += (text.empty() ? "" : " / ") + cp437ToUtf8(l);
  return text;
}

}  // namespace

int runCluesCommand(const std::string& file, std::ostream& out, const ManifestOptions& options) {
  ClueSource source;
  if (!loadClueSource(file, source, out, options)) return 1;
  const GameSource& game = source.game;
  std::vector<std::string> flagged;
  for (size_t s = 0; s < game.screens.size(); ++s) {
    const ScreenSource& screen = game.screens[s];
    const int number = screenNumberOf(game, s);
    out << "screen " << number;
    if (!source.pictureNames[s].empty()) out << " (" << source.pictureNames[s] << ")";
    if (!screen.hasClues) {
      out << ": no clues\n";
      continue;
    }
    out << "\n";
    std::vector<std::string> names;
    for (size_t r = 0; r < source.regionNames[s].size(); ++r)
      names.push_back(source.regionNames[s][r]);
    for (int level = 0; level < format::kLevels; ++level) {
      out << "  level " << level << "\n";
      for (int c = 0; c < format::kClues; ++c) {
        const auto& lines = screen.clueText[c][level];
        if (!asked(lines)) continue;
        const std::vector<int> regions = acceptedRegions(screen.clueMask[c]);
        out << "    clue " << c << " \"" << joined(lines) << "\" ->";
        if (regions.empty()) out << " (no region)";
        for (size_t i = 0; i < regions.size(); ++i)
          out << (i ? ", " : " ") << regionName(source, s, regions[i]);
        std::vector<std::string> lineList(lines.begin(), lines.end());
        for (auto& l : lineList) l = cp437ToUtf8(l);
        const auto others = otherNamesInClue(lineList, names, regions);
        if (!others.empty()) {
          std::string list;
          for (const auto& o : others) list += (list.empty() ? "" : ", ") + o;
          out << "   [names another object: " << list << "]";
          flagged.push_back("screen " + std::to_string(number) + " level " + std::to_string(level) +
                            " clue " + std::to_string(c) + ": " + list);
        }
        out << "\n";
      }
    }
  }
  if (!source.fromManifest)
    out << "(a game file keeps no region names: give the manifest to check clue words against "
           "them)\n";
  for (const auto& f : flagged) out << "flagged: " << f << "\n";
  out << flagged.size() << " clue(s) flagged\n";
  return 0;
}
