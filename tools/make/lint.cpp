// `check`: would the game accept the file, and what would trip up a player.
//
// - Errors are what breaks play: a file the game skips, a structure that
//   cannot be read, a level with fewer than two clues (the game ends there),
//   a clue that can never be found, a reference point off its clue's
//   regions (the CAM assist pulls the pointer there), a line in the text box
//   wider than the box (it runs over the frame), the panel's time track not
//   free. `game` refuses a manifest for the same.
// - Warnings are what looks wrong: pixels in colours the game overrides, a
//   clue naming some regions the map lacks, information lines wider than
//   their page.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "bytes/utf8_path.h"
#include "colour_fit.h"
#include "commands.h"
#include "game/data/data_io.h"
#include "game/data/format.h"
#include "file_reader.h"
#include "game_colours.h"
#include "manifest.h"
#include "game/panel/panel.h"
#include "machine/line_walk.h"
#include "game/play/game_screen.h"
#include "report.h"

namespace {

bool maskBit(const std::array<uint8_t, 9>& mask, int n) {
  return (mask[n / 8] & (0x80 >> (n % 8))) != 0;
}

std::string screenName(const ParsedGame& game, size_t s) {
  if (game.hasIntroScreen && s == 0) return "introduction screen";
  return "screen " + std::to_string(game.hasIntroScreen ? s : s + 1);
}

// `boxed`: a line of the text box under the picture, which runs over the
// frame beside the box when it is wider.
void lintLine(const std::string& line, const std::string& where, size_t fits, bool boxed, LintFindings& f) {
  if (line.size() > static_cast<size_t>(kMaxLineLength))
    f.errors.push_back(where + ": \"" + line + "\" is " + std::to_string(line.size()) +
                       " characters, wider than the screen (40)");
  else if (line.size() > fits)
    (boxed ? f.errors : f.warnings)
        .push_back(where + ": \"" + line + "\" is " + std::to_string(line.size()) + " characters, wider than its box (" +
                   std::to_string(fits) + ")" + (boxed ? ": it runs over the frame beside the box" : ""));
}

std::string clueName(const ScreenSource& screen, int c) {
  for (const auto& level : screen.clueText[c])
    for (const auto& line : level)
      if (!line.empty()) return "clue " + std::to_string(c) + " (\"" + line + "\")";
  return "clue " + std::to_string(c);
}

// Pixels of a picture in entries the screen itself redefines, and used
// entries whose palette value is -1 (they show whatever was there before).
void lintPicture(const uint8_t* pixels, size_t count, const std::array<int32_t, 240>& palette,
                 const std::vector<bool>& allowed, const std::set<int>& mayBeUnset,
                 const std::string& where, LintFindings& f) {
  std::array<size_t, 256> uses{};
  for (size_t i = 0; i < count; ++i) ++uses[pixels[i]];
  size_t overridden = 0;
  std::string entries;
  for (int e = 0; e < 256; ++e) {
    if (!uses[e] || allowed[e]) continue;
    overridden += uses[e];
    if (entries.size() < 60) entries += (entries.empty() ? "" : ", ") + std::to_string(e);
  }
  if (overridden)
    f.warnings.push_back(where + ": " + std::to_string(overridden) +
                         " pixels use palette entries the game sets itself (" + entries +
                         "); they will not show the picture's colours");
  std::string unset;
  for (int e = kFirstPictureEntry; e < 256; ++e)
    if (uses[e] && allowed[e] && palette[e - kFirstPictureEntry] == -1 && !mayBeUnset.count(e))
      unset += (unset.empty() ? "" : ", ") + std::to_string(e);
  if (!unset.empty())
    f.warnings.push_back(where + ": pixels use entries " + unset +
                         " whose palette value is -1 (they keep whatever colour was set before)");
}

}  // namespace

std::vector<int> regionsNoClueAsks(const ScreenSource& screen) {
  std::set<int> left;
  for (uint8_t cell : screen.regionMap)
    if (cell) left.insert(cell - 1);
  for (int c = 0; c < format::kClues; ++c) {
    bool asked = false;
    for (const auto& level : screen.clueText[c])
      for (const auto& line : level) asked = asked || !line.empty();
    for (int n = 0; n < format::kRegionsInMask && asked; ++n)
      if (maskBit(screen.clueMask[c], n)) left.erase(n);
  }
  return {left.begin(), left.end()};
}

namespace {

void lintGameScreen(const ParsedGame& game, size_t s, LintFindings& f) {
  const ScreenSource& screen = game.source.screens[s];
  const std::string name = screenName(game, s);
  const bool intro = game.hasIntroScreen && s == 0;
  std::vector<bool> allowed(256, false);
  for (int e = kFirstPictureEntry; e < 256; ++e) allowed[e] = e != kTextColourEntry;
  lintPicture(screen.picture.data(), screen.picture.size(), screen.palette, allowed, {},
              name + ": picture", f);
  for (int k = 0; k < format::kLevels; ++k)
    for (int line = 0; line < format::kLevelLines; ++line)
      lintLine(screen.levelText[k][line],
               name + ", level " + std::to_string(k) +
                   (line < format::kIntroLines ? " intro" : " closing"),
               kTextBoxColumns, true, f);
  if (intro) return;
  if (!screen.hasClues) {
    f.errors.push_back(name + ": has no clue data (the game would keep the previous screen's "
                              "clues and region map)");
    return;
  }
  std::set<int> present;
  for (uint8_t cell : screen.regionMap)
    if (cell) present.insert(cell - 1);
  std::array<bool, format::kClues> asked{};
  for (int k = 0; k < format::kLevels; ++k) {
    int active = 0;
    for (int c = 0; c < format::kClues; ++c) {
      bool on = std::any_of(screen.clueText[c][k].begin(), screen.clueText[c][k].end(),
                            [](const std::string& l) { return !l.empty(); });
      if (on) ++active, asked[c] = true;
    }
    if (active < 2)
      f.errors.push_back(name + ", level " + std::to_string(k) + ": " + std::to_string(active) +
                         (active == 1 ? " clue is" : " clues are") +
                         " asked; a level needs at least two (the game ends there)");
  }
  for (int c = 0; c < format::kClues; ++c) {
    if (!asked[c]) continue;
    const std::string where = name + ", " + clueName(screen, c);
    for (int k = 0; k < format::kLevels; ++k)
      for (int line = 0; line < format::kClueLines; ++line)
        lintLine(screen.clueText[c][k][line], where + ", level " + std::to_string(k), kTextBoxColumns, true, f);
    const auto& mask = screen.clueMask[c];
    std::vector<int> named, missing;
    for (int n = 0; n < format::kRegionsInMask; ++n)
      if (maskBit(mask, n)) (present.count(n) ? named : missing).push_back(n);
    auto list = [](const std::vector<int>& v) {
      std::string s;
      for (int n : v) s += (s.empty() ? "" : ", ") + std::to_string(n);
      return s;
    };
    if (named.empty() && missing.empty()) {
      f.errors.push_back(where + ": names no region, so it can never be found");
      continue;
    }
    if (named.empty()) {
      f.errors.push_back(where + ": its regions (" + list(missing) +
                         ") are nowhere in the region map, so it can never be found");
      continue;
    }
    if (!missing.empty())
      f.warnings.push_back(where + ": regions " + list(missing) + " are not in the region map");
    for (int p = 0; p < format::kCluePoints; ++p) {
      int x = screen.pointX[c][p], y = screen.pointY[c][p];
      std::string point = "reference point " + std::to_string(p) + " (" + std::to_string(x) + ", " +
                          std::to_string(y) + ")";
      // The CAM assist pulls the pointer towards the points.
      if (x < 0 || y < 0 || x >= format::kPictureWidth || y >= format::kPictureHeight) {
        f.errors.push_back(where + ": " + point + " is outside the picture");
        continue;
      }
      int cell = screen.regionMap[y * format::kPictureWidth + x];
      if (cell == 0 || cell - 1 >= format::kRegionsInMask || !maskBit(mask, cell - 1))
        f.errors.push_back(where + ": " + point +
                           " is not on one of the clue's regions (the CAM assist would pull the pointer there)");
    }
  }
  for (int r : regionsNoClueAsks(screen))
    f.warnings.push_back(name + ": region " + std::to_string(r) +
                         " is in the region map, but no clue asks it, so the player is never sent to find it");
}

// The pixels a dial needle covers as it sweeps its values 0..100 (the
// status panel's needle geometry), in panel coordinates.
std::set<std::pair<int, int>> needleSweep(int16_t pivotY) {
  std::set<std::pair<int, int>> cells;
  for (int16_t v = 0; v <= 100; ++v) {
    const NeedleEnd end = dialNeedleEnd(pivotY, v);
    walkLine(kDialPivotX, pivotY, end.x, end.y, [&](int x, int y) {
      cells.insert({x - kSidePanelCorner.x, y - kSidePanelCorner.y});
    });
  }
  return cells;
}

void lintPanel(const std::array<uint8_t, 100 * 150>& panel, LintFindings& f) {
  constexpr int kW = format::kPanelWidth;
  std::vector<bool> allowed(256, false);
  for (const FixedColour& fc : kGameScreenColours)
    if (fc.entry != kTextColourEntry) allowed[fc.entry] = true;
  size_t foreign = 0;
  for (uint8_t p : panel)
    if (!allowed[p]) ++foreign;
  if (foreign)
    f.warnings.push_back("panel: " + std::to_string(foreign) +
                         " pixels are not in the game screen's own colours (0..8, 15); they "
                         "take the colours of each screen's picture");
  // Time track: x 89..98, rows 13..143 of the panel must be free (colour 1),
  // or every clue of the first screen ends early.
  size_t blocked = 0;
  int firstRow = -1;
  for (int y = 13; y <= 143; ++y)
    for (int x = 89; x <= 98; ++x)
      if (panel[y * kW + x] != 1) {
        ++blocked;
        if (firstRow < 0) firstRow = y;
      }
  if (blocked)
    f.errors.push_back("panel: the time track (x 89..98, rows 13..143) has " +
                       std::to_string(blocked) + " pixels not in colour 1, from row " +
                       std::to_string(firstRow) + "; the marker stops there");
  struct Dial {
    const char* name;
    int16_t pivotY;
    int face;
  };
  for (Dial d : {Dial{"speed dial", kSpeedDialPivotY, 4}, Dial{"skill dial", kSkillDialPivotY, 5}}) {
    size_t off = 0;
    for (auto [x, y] : needleSweep(d.pivotY))
      if (x >= 0 && y >= 0 && x < kW && y < format::kPanelHeight && panel[y * kW + x] != d.face) ++off;
    if (off)
      f.warnings.push_back(std::string("panel: ") + d.name + ": " + std::to_string(off) +
                           " pixels under the needle's sweep are not the face colour " +
                           std::to_string(d.face) + " (the needle erases itself in that colour)");
  }
  size_t counter = 0;
  for (int y = 132; y <= 139; ++y)
    for (int x = 18; x <= 57; ++x)
      if (panel[y * kW + x] != 2) ++counter;
  if (counter)
    f.warnings.push_back("panel: " + std::to_string(counter) +
                         " pixels behind the score counter (x 18..57, rows 132..139) are not "
                         "colour 2 (the counter erases its digits in that colour)");
}

// The name ends in `ext` (".snp"), letters in any case, as the DOS search
// compares extensions.
bool hasExtension(const std::string& path, const char* ext) {
  const size_t n = std::strlen(ext);
  if (path.size() < n) return false;
  std::string tail = path.substr(path.size() - n);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ext;
}

// The selection screen clears its game list to colour 1 when it scrolls and
// rubs out a title by drawing it again in colour 1, so anything else under
// the list shows those marks.
void lintGameList(const std::array<uint8_t, 320 * 200>& backdrop, LintFindings& f) {
  constexpr int kLeft = 80, kTop = 73, kRight = 233, kBottom = 135;
  size_t other = 0;
  for (int y = kTop; y <= kBottom; ++y)
    for (int x = kLeft; x <= kRight; ++x)
      if (backdrop[y * format::kBackdropWidth + x] != 1) ++other;
  if (other)
    f.warnings.push_back("backdrop: " + std::to_string(other) +
                         " pixels of the game list (80,73)-(233,135) are not colour 1; the game "
                         "clears the list and rubs out titles in colour 1, so paint it with "
                         "index 1 (an indexed backdrop)");
}

// Reads a data file for linting: the game's own verdict first (`refusal`
// and the reason, when it would refuse the file), then the reader's
// problems. Nothing when the file is shorter than `shortest`, too short to
// read; else whether the reader got the whole structure.
template <class Source>
std::optional<bool> readLinted(const std::vector<uint8_t>& bytes,
                               bool (*accepts)(const std::vector<uint8_t>&, std::string&), const char* refusal,
                               int shortest, bool (*read)(const std::vector<uint8_t>&, Source&, ReadProblems&),
                               Source& source, LintFindings& f) {
  std::string why;
  if (!accepts(bytes, why)) f.errors.push_back(refusal + why);
  if (bytes.size() < static_cast<size_t>(shortest)) return std::nullopt;
  ReadProblems problems;
  const bool whole = read(bytes, source, problems);
  for (auto& e : problems.errors) f.errors.push_back(e);
  for (auto& w : problems.warnings) f.warnings.push_back(w);
  return whole;
}

}  // namespace

LintFindings lintGameFile(const std::vector<uint8_t>& bytes) {
  LintFindings f;
  ParsedGame game;
  if (!readLinted(bytes, acceptedAsGameFile, "the game would skip this file: ", format::kMinGameFileSize,
                  parseGameFile, game, f))
    return f;
  const int games = game.source.fourLevels ? 1 : format::kOneLevelGames;
  for (int k = 0; k < games; ++k) {
    std::string title = game.source.headers[k].title;
    if (title.find_first_not_of(' ') == std::string::npos)
      f.warnings.push_back("game " + std::to_string(k + 1) + " has an empty title");
  }
  for (int line = 0; line < format::kInfoPageLines; ++line)
    lintLine(game.source.infoLines[line], "information page, line " + std::to_string(line + 1),
             kInfoColumns, false, f);
  const size_t playScreens =
      game.screens.size() - (game.hasIntroScreen && !game.screens.empty() ? 1 : 0);
  if (playScreens == 0) f.errors.push_back("the game has no play screen");
  for (size_t s = 0; s < game.screens.size(); ++s)
    if (game.screens[s].readable) lintGameScreen(game, s, f);
  return f;
}

LintFindings lintOverlayFile(const std::vector<uint8_t>& bytes) {
  LintFindings f;
  OverlaySource overlay;
  const std::optional<bool> pictures = readLinted(bytes, acceptedAsOverlay, "the game would refuse this overlay: ",
                                                  format::kMinOverlaySize, parseOverlayFile, overlay, f);
  if (!pictures || (!*pictures && bytes.size() < static_cast<size_t>(format::kOverlayInfoOffset))) return f;
  std::vector<bool> allowed(256, false);
  for (int e = 1; e <= 5; ++e) allowed[e] = true;
  for (int e = kFirstPictureEntry; e < 256; ++e) allowed[e] = e != kTextColourEntry;
  // Entry 47 left at -1 gets the selection screen's own green.
  lintPicture(overlay.backdrop.data(), overlay.backdrop.size(), overlay.backdropPalette, allowed,
              {47}, "backdrop", f);
  lintGameList(overlay.backdrop, f);
  lintPanel(overlay.panel, f);
  for (int p = 0; p < format::kOverlayInfoPages; ++p)
    for (int line = 0; line < format::kInfoPageLines; ++line)
      lintLine(overlay.infoPages[p][line],
               "information page " + std::to_string(p + 2) + ", line " + std::to_string(line + 1),
               kInfoColumns, false, f);
  return f;
}

bool looksLikeGameFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (hasExtension(path, ".snp")) return true;
  if (hasExtension(path, ".ovl")) return false;
  return bytes.size() >= 10 && std::equal(format::kSignature.begin(), format::kSignature.end(),
                                          bytes.begin() + format::kSignatureOffset);
}

bool looksLikeDataFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return looksLikeGameFile(path, bytes) || hasExtension(path, ".ovl");
}

std::string fileNameProblem(const std::string& path, bool isGame) {
  const std::string name = utf8Of(pathFromUtf8(path).filename());
  if (!isGame) {
    // The game finds the overlay the way it finds game files, case ignored.
    if (matchesDosPattern(format::kOverlayName, name)) return "";
    return "the game reads the overlay only under the name " + std::string(format::kOverlayName) +
           " (in any letter case); rename \"" + name + "\" when you install it";
  }
  if (!hasExtension(name, ".snp"))
    return "the game looks only for game files whose names end in .snp; rename \"" + name + "\"";
  if (name.size() > static_cast<size_t>(format::kFileNameSize))
    return "the game lists only game files whose names have at most " +
           std::to_string(format::kFileNameSize) + " characters, \"" + name + "\" has " +
           std::to_string(name.size()) + "; rename it (for example to 8 letters and .snp)";
  return "";
}

int runCheckCommand(const std::string& file, std::ostream& out, std::ostream& err) {
  std::vector<uint8_t> bytes;
  if (!readInputFile(file, bytes, err)) return 1;
  if (!looksLikeDataFile(file, bytes)) {
    report(err, Severity::kError, file,
           std::string("not a Snap-Hit data file: a game file carries the signature word (build it with "
                       "`snaphit-make game`), the overlay is named ") +
               format::kOverlayName);
    return 1;
  }
  const bool isGame = looksLikeGameFile(file, bytes);
  LintFindings f = isGame ? lintGameFile(bytes) : lintOverlayFile(bytes);
  // A name the game's directory scan passes over hides a good file.
  const std::string nameProblem = fileNameProblem(file, isGame);
  if (!nameProblem.empty()) (isGame ? f.errors : f.warnings).push_back(nameProblem);
  std::string why;
  const bool accepted = isGame ? acceptedAsGameFile(bytes, why) : acceptedAsOverlay(bytes, why);
  for (const auto& e : f.errors) report(out, Severity::kError, file, e);
  for (const auto& w : f.warnings) report(out, Severity::kWarning, file, w);
  out << file << ": " << (isGame ? "game file" : "overlay") << ", "
      << (accepted ? "accepted by the game" : "not accepted by the game")
      << (accepted && !nameProblem.empty() ? " once renamed" : "") << "; " << f.errors.size()
      << " error(s), " << f.warnings.size() << " warning(s)\n";
  return f.errors.empty() ? 0 : 1;
}
