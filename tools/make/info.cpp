// `info`: a readable summary of a data file.
#include <algorithm>
#include <cstring>
#include <set>

#include "commands.h"
#include "game/data/format.h"
#include "file_reader.h"
#include "game/scores/scores.h"
#include "text_codec.h"
#include "report.h"

namespace {

std::string shown(const std::string& bytes) { return "\"" + cp437ToUtf8(bytes) + "\""; }

std::string trimmed(const std::string& s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

template <size_t N>
std::string shownField(const char (&field)[N]) {
  return cp437ToUtf8(std::string(field, N));
}

// Speed and skill as the high-score pages show them ("115.7"), cut from the
// game's own listing line (columns 22..26 and 29..33).
std::string shownFigure(const ScoreRecord& r, size_t column) {
  const std::string figure = formatScoreLine(r).substr(column - 1, 5);
  const size_t first = figure.find_first_not_of(' ');
  return first == std::string::npos ? "" : figure.substr(first);
}

void printTable(const ScoreTable& table, const std::string& name, std::ostream& out) {
  int entries = 0;
  for (const auto& r : table) entries += scoreValue(r) > 0;
  out << name << ": " << entries << (entries == 1 ? " entry" : " entries") << "\n";
  for (const auto& r : table) {
    if (scoreValue(r) <= 0) continue;
    out << "  " << shownField(r.gameCode) << " " << shownField(r.playerName) << " " << shownField(r.scoreText)
        << "  speed " << shownFigure(r, 22) << "  skill " << shownFigure(r, 29) << "\n";
  }
}

int usedLines(const std::array<std::string, 16>& lines) {
  int n = 0;
  for (int i = 0; i < 16; ++i)
    if (!lines[i].empty()) n = i + 1;
  return n;
}

void gameInfo(const std::vector<uint8_t>& bytes, std::ostream& out) {
  ParsedGame game;
  ReadProblems problems;
  parseGameFile(bytes, game, problems);
  const GameSource& src = game.source;
  const int games = src.fourLevels ? 1 : format::kOneLevelGames;
  out << "layout: " << (src.fourLevels ? "one four-level game" : "four one-level games (levels 0..3)")
      << "\n";
  for (int k = 0; k < games; ++k)
    out << "game " << k + 1 << ": code " << shown(trimmed(src.headers[k].gameCode)) << ", title "
        << shown(trimmed(src.headers[k].title)) << (src.fourLevels ? "" : ", level " + std::to_string(k))
        << "\n";
  out << "information page: " << usedLines(src.infoLines) << " of 16 lines used\n";
  size_t play = game.screens.size() - (src.hasIntroScreen && !game.screens.empty() ? 1 : 0);
  out << "introduction screen: " << (src.hasIntroScreen ? "yes" : "no") << "\n";
  out << "play screens: " << play << "\n";
  for (size_t s = 0; s < game.screens.size(); ++s) {
    const ScreenSource& screen = src.screens[s];
    const bool intro = src.hasIntroScreen && s == 0;
    out << "  " << (intro ? std::string("introduction") : "screen " + std::to_string(src.hasIntroScreen ? s : s + 1))
        << ":";
    if (!game.screens[s].readable) {
      out << " unreadable\n";
      continue;
    }
    std::set<int> regions;
    for (uint8_t cell : screen.regionMap)
      if (cell) regions.insert(cell);
    if (!screen.hasClues) {
      out << " no clues\n";
      continue;
    }
    out << " clues asked per level";
    for (int k = 0; k < format::kLevels; ++k) {
      int n = 0;
      for (int c = 0; c < format::kClues; ++c)
        n += std::any_of(screen.clueText[c][k].begin(), screen.clueText[c][k].end(),
                         [](const std::string& l) { return !l.empty(); });
      out << " " << n;
    }
    out << "; " << regions.size() << " regions in the map\n";
  }
  for (int k = 0; k < games; ++k)
    printTable(src.scoreTables[k], "score table of game " + std::to_string(k + 1), out);
  for (const auto& e : problems.errors) out << "problem: " << e << "\n";
}

void overlayInfo(const std::vector<uint8_t>& bytes, std::ostream& out) {
  OverlaySource overlay;
  ReadProblems problems;
  parseOverlayFile(bytes, overlay, problems);
  std::set<int> backdrop(overlay.backdrop.begin(), overlay.backdrop.end());
  std::set<int> panel(overlay.panel.begin(), overlay.panel.end());
  out << "backdrop: 320x200, " << backdrop.size() << " palette entries used\n";
  out << "panel: 100x150, " << panel.size() << " palette entries used\n";
  for (int p = 0; p < format::kOverlayInfoPages; ++p)
    out << "information page " << p + 2 << ": " << usedLines(overlay.infoPages[p])
        << " of 16 lines used\n";
  printTable(overlay.allTimeScores, "all-time score table", out);
  for (const auto& e : problems.errors) out << "problem: " << e << "\n";
}

}  // namespace

int runInfoCommand(const std::string& file, std::ostream& out, std::ostream& err) {
  std::vector<uint8_t> bytes;
  if (!readInputFile(file, bytes, err)) return 1;
  if (!looksLikeDataFile(file, bytes)) {
    report(err, Severity::kError, file,
           std::string("not a Snap-Hit data file (a game file carries the signature word, the overlay is named ") +
               format::kOverlayName + ")");
    return 1;
  }
  const bool isGame = looksLikeGameFile(file, bytes);
  std::string why;
  bool accepted = isGame ? acceptedAsGameFile(bytes, why) : acceptedAsOverlay(bytes, why);
  out << file << ": " << (isGame ? "game file" : "overlay") << ", " << bytes.size() << " bytes, "
      << (accepted ? "accepted by the game" : "not accepted by the game: " + why) << "\n";
  if (bytes.size() < static_cast<size_t>(isGame ? format::kMinGameFileSize : format::kMinOverlaySize))
    return 1;
  if (isGame)
    gameInfo(bytes, out);
  else
    overlayInfo(bytes, out);
  return 0;
}
