// `preview`: a screen as the player sees it, with what each clue accepts.
//
// - The game's own loading and drawing code draws the screen on the
//   simulated machine (in a scratch folder holding copies of the files, as
//   the game would find them), so the preview shows what the game would
//   show, not what the author meant to put in the file.
// - Over the picture, every pixel a clue of the level accepts is tinted in
//   that clue's colour and outlined; its reference points are marked black
//   with a white centre; beside the screen each clue's text for the level is
//   listed in its colour with the regions it accepts.
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include "canvas.h"
#include "bytes/utf8_path.h"
#include "clue_source.h"
#include "commands.h"
#include "game/data/data.h"
#include "game/data/format.h"
#include "file_reader.h"
#include "manifest.h"
#include "machine/host.h"
#include "machine/platform.h"
#include "png/png_write.h"
#include "hosts/sim/sim_host.h"
#include "hosts/sim/sim_session.h"
#include "game/panel/panel.h"
#include "game/play/clue_mask.h"
#include "game/play/game_screen.h"
#include "report.h"
#include "scratch_folder.h"
#include "review_commands.h"
#include "game/shell/game_state.h"
#include "text_codec.h"

namespace fs = std::filesystem;
using namespace preview;

namespace {

constexpr int kLine = 10;  // listing rows
constexpr const char* kGameName = "preview.snp";

}  // namespace

namespace {

std::string asBytes(const std::string& utf8) {
  std::string out;
  for (unsigned char c : utf8) out += c < 0x80 ? static_cast<char>(c) : '?';
  return utf8ToCp437(utf8).value_or(out);
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// --- the game on the simulated machine ---------------------------------------


// The game's state and machine, fresh, on `dir` (SimSession); everything put
// back after. Any wait the game might start ends at a deadline instead of
// hanging.
class MachineSession {
 public:
  explicit MachineSession(const fs::path& dir)
      : session_(utf8Of(dir), deadline(), {}, SimProgram{.reset = resetGameState}) {
    enterGraphicsMode();
    gs.mousePresent = mouseReset();
    // The start-up scan's settings: palette entries 0..15 are the
    // program's own, the switches as a game starts.
    std::fill_n(gs.palette.begin(), 16, -1);
    gs.soundOn = -1;
    gs.camOn = 0;
  }
  MachineSession(const MachineSession&) = delete;
  MachineSession& operator=(const MachineSession&) = delete;

  static std::array<uint8_t, 320 * 200 * 3> view() {
    std::array<uint8_t, 320 * 200 * 3> rgb{};
    machine::composeView(rgb, false);
    return rgb;
  }

 private:
  static SimOptions deadline() {
    SimOptions options;
    options.maxTicks = 20000;
    options.stopWhenScriptDone = false;
    return options;
  }
  SimSession session_;
};

using ScreenView = std::array<uint8_t, 320 * 200 * 3>;

// The catalogue entry the game would make of the file for `level`, and the
// game screen's frame around it.
void openGame(const GameSource& game, int level) {
  GameCatalogueEntry e{};
  const GameHeaderSource& h = game.headers[game.fourLevels ? 0 : level];
  std::memset(e.gameCode, ' ', sizeof e.gameCode);
  std::memset(e.title, ' ', sizeof e.title);
  std::memset(e.fileName, ' ', sizeof e.fileName);
  std::memcpy(e.gameCode, h.gameCode.data(), std::min(h.gameCode.size(), sizeof e.gameCode));
  std::memcpy(e.title, h.title.data(), std::min(h.title.size(), sizeof e.title));
  std::memcpy(e.fileName, kGameName, std::strlen(kGameName));
  e.fourLevels = game.fourLevels ? -1 : 0;
  e.level = static_cast<int16_t>(game.fourLevels ? 0 : level);
  gs.catalogue = {GameCatalogueEntry{}, e};
  gs.gameCount = 1;
  gs.selectedGame = 1;
  gs.listTop = 1;
  drawGameScreen();
  loadGameStructure();
}

// Screen `number` at `level` as play shows it: the picture with its palette
// and the clue colour at rest, the prompt box's buttons up, the text box
// empty.
void showScreen(int number, int level) {
  gs.screenNumber = static_cast<int16_t>(number);
  gs.level = static_cast<int16_t>(level);
  gs.activeClueCount = 0;  // a screen without clues asks none here
  loadScreen();
  putBlock(kPictureArea.left, kPictureArea.top, gs.imageBlock());
  setPalette(std::span<const int32_t, 256>(gs.palette));
  setPaletteEntry(kClueTextColour, kClueTextResting.red, kClueTextResting.green, kClueTextResting.blue);
  putBlock(kPromptBox.left, kPromptBox.top, gs.promptBlock());
}

// --- drawing what the clues accept ---------------------------------------------

bool accepts(int clue, int x, int y) {
  if (x < 0 || y < 0 || x >= format::kPictureWidth || y >= format::kPictureHeight) return false;
  return bitIsSet(gs.clueMask[clue], gs.regionMap[y * format::kPictureWidth + x] - 1) != 0;
}

// The screen at `scale` with its top left at (ox, oy); only the picture
// part when `pictureOnly`. Each clue carries its number by its first point.
void drawAnnotated(Canvas& canvas, const ScreenView& view, int ox, int oy, int scale, bool pictureOnly) {
  const int sx0 = pictureOnly ? kPictureArea.left : 0, sy0 = pictureOnly ? kPictureArea.top : 0;
  const int sw = pictureOnly ? format::kPictureWidth : 320, sh = pictureOnly ? format::kPictureHeight : 200;
  std::vector<int> clues(gs.activeClues.begin(), gs.activeClues.begin() + gs.activeClueCount);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const int screenX = sx0 + x, screenY = sy0 + y;
      const uint8_t* p = &view[(screenY * 320 + screenX) * 3];
      Rgb c{p[0], p[1], p[2]};
      const int px = screenX - kPictureArea.left, py = screenY - kPictureArea.top;
      for (size_t i = 0; i < clues.size(); ++i) {
        if (!accepts(clues[i], px, py)) continue;
        const Rgb t = clueColour(static_cast<int>(i));
        const bool edge = !accepts(clues[i], px - 1, py) || !accepts(clues[i], px + 1, py) ||
                          !accepts(clues[i], px, py - 1) || !accepts(clues[i], px, py + 1);
        for (int k = 0; k < 3; ++k) c[k] = edge ? t[k] : tinted(c[k], t[k]);
        break;
      }
      canvas.fill(ox + x * scale, oy + y * scale, scale, scale, c);
    }
  for (size_t i = 0; i < clues.size(); ++i) {
    const int k = clues[i];
    for (int p = 0; p < format::kCluePoints; ++p) {
      const int px = gs.cluePointX[k][p], py = gs.cluePointY[k][p];
      const int cx = ox + (px + kPictureArea.left - sx0) * scale, cy = oy + (py + kPictureArea.top - sy0) * scale;
      canvas.fill(cx - scale, cy - scale, 3 * scale, 3 * scale, kBlack);
      canvas.fill(cx, cy, scale, scale, kWhite);
    }
    const int px = gs.cluePointX[k][0], py = gs.cluePointY[k][0];
    canvas.shadowedText(ox + (px + kPictureArea.left - sx0) * scale + 2 * scale,
                        oy + (py + kPictureArea.top - sy0) * scale - 9, std::to_string(k), clueColour(static_cast<int>(i)));
  }
}

// Words wrapped to `columns`.
std::vector<std::string> wrapped(const std::string& text, size_t columns) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > columns) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The text box with one clue's text, drawn by the game's own text routine
// at the rows the game uses, with the frame round it, so that a line running
// past the box shows as it would in play.
struct TextBoxView {
  static constexpr int kLeft = 0, kTop = 157, kRight = 215, kBottom = 197;
  static constexpr int kWidth = kRight - kLeft + 1, kHeight = kBottom - kTop + 1;
  std::vector<uint8_t> rgb;  // kWidth x kHeight
  bool overrun = false;      // text drawn outside the box
};

TextBoxView clueInTextBox(const std::array<std::string, 3>& text) {
  using V = TextBoxView;
  std::vector<uint8_t> saved(4 + V::kWidth * V::kHeight);
  saveBlock(V::kLeft, V::kTop, V::kRight, V::kBottom, saved);
  fillBox(kTextBox, kBackground);
  const std::array<uint8_t, 320 * 200> before = machine::screenPixels();
  std::vector<std::string> lines;
  for (const std::string& line : text)
    if (!line.empty()) lines.push_back(line);
  // The clue's rows by its number of lines.
  static constexpr int16_t kRows[4][3] = {{}, {173}, {168, 177}, {164, 173, 182}};
  for (size_t i = 0; i < lines.size() && i < 3; ++i) drawCentredText(kRows[lines.size()][i], lines[i], kClueTextColour);
  TextBoxView view;
  const std::array<uint8_t, 320 * 200>& after = machine::screenPixels();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool inBox = x >= kTextBox.left && x <= kTextBox.right && y >= kTextBox.top && y <= kTextBox.bottom;
      if (!inBox && before[y * 320 + x] != after[y * 320 + x]) view.overrun = true;
    }
  std::array<uint8_t, 320 * 200 * 3> shown{};
  machine::composeView(shown, false);
  view.rgb.resize(static_cast<size_t>(V::kWidth) * V::kHeight * 3);
  for (int y = 0; y < V::kHeight; ++y)
    std::copy_n(&shown[((V::kTop + y) * 320 + V::kLeft) * 3], V::kWidth * 3, &view.rgb[y * V::kWidth * 3]);
  putBlock(V::kLeft, V::kTop, saved);
  return view;
}

struct ListingLine {
  int indent;
  std::string bytes;
  Rgb colour;
  int swatch = -1;  // clue colour number drawn as a square before the line
  std::shared_ptr<TextBoxView> box{};  // drawn instead of text
};

std::vector<ListingLine> listing(const ClueSource& source, size_t index, int number, int level) {
  std::vector<ListingLine> out;
  const GameSource& game = source.game;
  const GameHeaderSource& h = game.headers[game.fourLevels ? 0 : level];
  out.push_back({0, trimmed(h.title) + " (" + trimmed(h.gameCode) + ")", kWhite});
  std::string where = "screen " + std::to_string(number) + ", level " + std::to_string(level);
  if (!source.pictureNames[index].empty()) where += ": " + asBytes(source.pictureNames[index]);
  out.push_back({0, where, kWhite});
  out.push_back({0, "", kWhite});
  const size_t columns = (kListingWidth - 40) / 8;
  for (int i = 0; i < gs.activeClueCount; ++i) {
    const int k = gs.activeClues[i];
    auto box = std::make_shared<TextBoxView>(clueInTextBox(gs.clueText[level][k]));
    const bool overrun = box->overrun;
    out.push_back({40, overrun ? "runs past its box:" : "", overrun ? kAlarm : kWhite, i});
    out.push_back({40, "", kWhite, -1, std::move(box)});
    std::string regions;
    for (int r : acceptedRegions(gs.clueMask[k]))
      regions += (regions.empty() ? "" : ", ") + asBytes(regionName(source, index, r));
    for (const auto& l : wrapped("= " + (regions.empty() ? std::string("(no region)") : regions), columns))
      out.push_back({40, l, kGrey});
  }
  auto texts = [&](const char* label, const std::array<std::string, 5>& lines, int count) {
    out.push_back({0, "", kWhite});
    out.push_back({0, label, kWhite});
    if (count == 0) out.push_back({16, "(none)", kGrey});
    for (int i = 1; i <= count && i < 5; ++i) out.push_back({16, lines[i], kGrey});
  };
  texts("before the level:", gs.introLines, gs.introLineCount);
  texts("after the level:", gs.closingLines, gs.closingLineCount);
  return out;
}

int lineHeight(const ListingLine& l) { return l.box ? TextBoxView::kHeight + 2 : kLine; }

void drawListing(Canvas& canvas, const std::vector<ListingLine>& lines, int x, int y) {
  for (const ListingLine& l : lines) {
    if (l.swatch >= 0) {
      canvas.fill(x, y, 8, 8, clueColour(l.swatch));
      canvas.text(x + 12, y, "clue " + std::to_string(gs.activeClues[l.swatch]), kWhite);
    }
    if (l.box) {
      const int bx = x + l.indent;
      for (int j = 0; j < TextBoxView::kHeight; ++j)
        for (int i = 0; i < TextBoxView::kWidth; ++i) {
          const uint8_t* p = &l.box->rgb[(j * TextBoxView::kWidth + i) * 3];
          canvas.set(bx + i, y + j, {p[0], p[1], p[2]});
        }
      if (l.box->overrun) canvas.frame(bx - 1, y - 1, TextBoxView::kWidth + 2, TextBoxView::kHeight + 2, kAlarm);
    } else {
      canvas.text(x + l.indent + (l.swatch >= 0 ? 64 : 0), y, l.bytes, l.colour);
    }
    y += lineHeight(l);
  }
}

int listingHeight(const std::vector<ListingLine>& lines) {
  int h = 8;
  for (const ListingLine& l : lines) h += lineHeight(l);
  return h;
}

bool writeCanvas(const Canvas& canvas, const fs::path& path, std::ostream& out) {
  if (writeRgbPng(utf8Of(path), canvas.rgb, canvas.w, canvas.h)) return true;
  report(out, Severity::kError, utf8Of(path), "cannot write the file");
  return false;
}

// One screen at one level, with its listing.
Canvas screenPreview(const ClueSource& source, size_t index, int level) {
  const int number = screenNumberOf(source.game, index);
  showScreen(number, level);
  const ScreenView view = MachineSession::view();
  const auto lines = listing(source, index, number, level);
  Canvas canvas(kShownWidth + kGap + kListingWidth, std::max(kShownHeight, listingHeight(lines)));
  drawAnnotated(canvas, view, 0, 0, kScale, false);
  drawListing(canvas, lines, kShownWidth + kGap, 4);
  return canvas;
}

// --- inputs --------------------------------------------------------------------

bool endsWithFolded(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

bool isOverlayManifest(const std::string& path) {
  if (!endsWithFolded(path, ".json")) return false;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!readWholeFile(path, bytes, error)) return false;
  // Anything else is read as a game manifest, which names its own errors.
  const std::optional<std::string> text = manifestText(bytes, error);
  if (!text) return false;
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  return j.is_object() && j.contains("format") && j["format"] == "snaphit-overlay";
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(pathFromUtf8(path), ec);
}

// What a game's preview draws: the screens (entries of game.screens) at
// the levels, and where to.
struct PreviewPlan {
  std::vector<int> levels;
  std::vector<size_t> screens;
  fs::path output;
  bool toFolder = false;
};

// A --screen and --level the game has; false once it has said which not.
bool checkChoice(const PreviewOptions& o, const GameSource& game, std::ostream& out) {
  const int first = game.hasIntroScreen ? 0 : 1;
  const int last = static_cast<int>(game.screens.size()) - (game.hasIntroScreen ? 1 : 0);
  if (o.screen && (*o.screen < first || *o.screen > last)) {
    report(out, Severity::kError, o.file,
           "there is no screen " + std::to_string(*o.screen) + " (play screens 1.." + std::to_string(last) +
               (game.hasIntroScreen ? ", 0 the introduction" : "") + ")");
    return false;
  }
  if (o.level && (*o.level < 0 || *o.level >= format::kLevels)) {
    report(out, Severity::kError, o.file, "level " + std::to_string(*o.level) + " is not 0..3");
    return false;
  }
  return true;
}

// By default the first play screen at level 0; a folder or a contact sheet
// takes every screen and level; --screen and --level narrow either.
PreviewPlan planPreview(const PreviewOptions& o, const GameSource& game) {
  PreviewPlan plan;
  plan.output = fs::absolute(pathFromUtf8(o.output));
  plan.toFolder = isDirectory(o.output);
  if (o.level)
    plan.levels = {*o.level};
  else if (plan.toFolder || o.all)
    plan.levels = {0, 1, 2, 3};
  else
    plan.levels = {0};
  for (size_t i = 0; i < game.screens.size(); ++i)
    if (!o.screen || screenNumberOf(game, i) == *o.screen) plan.screens.push_back(i);
  if (!o.screen && !o.all && !plan.toFolder)
    plan.screens = {game.hasIntroScreen && game.screens.size() > 1 ? 1u : 0u};
  return plan;
}

// The game file and the overlay where the game finds them.
bool writeScratchCopies(const fs::path& folder, const std::vector<uint8_t>& game, const std::vector<uint8_t>& overlay,
                        std::ostream& out) {
  if (writeWholeFile(utf8Of(folder / pathFromUtf8(kGameName)), game) &&
      (overlay.empty() || writeWholeFile(utf8Of(folder / pathFromUtf8(format::kOverlayName)), overlay)))
    return true;
  report(out, Severity::kError, utf8Of(folder), "cannot write the scratch copies");
  return false;
}

// One sheet: a row a screen, a column a level, the picture only.
bool drawContactSheet(const GameSource& game, const PreviewPlan& plan, const fs::path& scratch, std::ostream& out) {
  const int cellW = format::kPictureWidth + kSheetMargin;
  const int cellH = format::kPictureHeight + kSheetLabel + kSheetMargin;
  Canvas sheet(kSheetMargin + cellW * static_cast<int>(plan.levels.size()),
               kSheetMargin + cellH * static_cast<int>(plan.screens.size()));
  for (size_t col = 0; col < plan.levels.size(); ++col) {
    MachineSession session(scratch);
    openGame(game, plan.levels[col]);
    for (size_t row = 0; row < plan.screens.size(); ++row) {
      const size_t i = plan.screens[row];
      const int number = screenNumberOf(game, i);
      if (!game.screens[i].hasClues && col > 0) continue;
      showScreen(number, plan.levels[col]);
      const int x = kSheetMargin + cellW * static_cast<int>(col);
      const int y = kSheetMargin + cellH * static_cast<int>(row);
      sheet.text(x, y, "screen " + std::to_string(number) + ", level " + std::to_string(plan.levels[col]), kWhite);
      drawAnnotated(sheet, MachineSession::view(), x, y + kSheetLabel, 1, true);
    }
  }
  return writeCanvas(sheet, plan.toFolder ? plan.output / pathFromUtf8("sheet.png") : plan.output, out);
}

// A PNG for each screen and level, with its listing.
bool drawScreenPreviews(const ClueSource& source, const PreviewPlan& plan, const fs::path& scratch,
                        std::ostream& out) {
  const GameSource& game = source.game;
  for (int level : plan.levels) {
    MachineSession session(scratch);
    openGame(game, level);
    for (size_t i : plan.screens) {
      const int number = screenNumberOf(game, i);
      if (!game.screens[i].hasClues && level != plan.levels.front()) continue;
      Canvas c = screenPreview(source, i, level);
      char name[40];
      std::snprintf(name, sizeof name, "screen-%02d-level-%d.png", number, level);
      if (!writeCanvas(c, plan.toFolder ? plan.output / pathFromUtf8(name) : plan.output, out)) return false;
    }
  }
  return true;
}

int previewGame(const PreviewOptions& o, std::ostream& out) {
  ClueSource source;
  if (!loadClueSource(o.file, source, out, o.manifest)) return 1;
  std::vector<uint8_t> overlay;
  if (!readOverlayFor(o.overlay, o.file, overlay, out)) return 1;
  if (overlay.empty())
    report(out, Severity::kWarning, o.file,
           std::string("no ") + format::kOverlayName + " beside it (give --overlay): the side panel stays empty");
  if (!checkChoice(o, source.game, out)) return 1;
  ScratchFolder scratch("snaphit-preview-");
  if (!writeScratchCopies(scratch.path, source.bytes, overlay, out)) return 1;
  const PreviewPlan plan = planPreview(o, source.game);
  try {
    const bool written = o.all ? drawContactSheet(source.game, plan, scratch.path, out)
                               : drawScreenPreviews(source, plan, scratch.path, out);
    return written ? 0 : 1;
  } catch (const ProgramExit&) {
    report(out, Severity::kError, o.file, "the game stopped while drawing it");
    return 1;
  }
}

// The home screen (with the game files beside the overlay in its list) and
// the empty game frame, side by side.
int previewOverlay(const PreviewOptions& o, std::ostream& out) {
  std::vector<uint8_t> overlay;
  if (!readOverlayFor(o.file, o.file, overlay, out)) return 1;
  ScratchFolder scratch("snaphit-preview-");
  if (!writeWholeFile(utf8Of(scratch.path / pathFromUtf8(format::kOverlayName)), overlay)) {
    report(out, Severity::kError, utf8Of(scratch.path), "cannot write the scratch copy");
    return 1;
  }
  int games = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::absolute(pathFromUtf8(o.file)).parent_path(), ec)) {
    const std::string name = utf8Of(entry.path().filename());
    if (!endsWithFolded(name, ".snp") || !fileNameProblem(name, true).empty()) continue;
    if (fs::copy_file(entry.path(), scratch.path / pathFromUtf8(name), fs::copy_options::overwrite_existing, ec)) ++games;
  }
  ScreenView home{}, frame{};
  try {
    MachineSession session(scratch.path);
    if (games > 0) scanGameFiles();
    if (gs.gameCount == 0) {
      GameCatalogueEntry blank{};
      std::memset(&blank, ' ', offsetof(GameCatalogueEntry, fourLevels));
      gs.catalogue = {blank, blank};
      gs.listTop = 1;
      gs.selectedGame = 0;
    }
    drawSelectionScreen();
    home = MachineSession::view();
    drawGameScreen();
    putBlock(kPromptBox.left, kPromptBox.top, gs.promptBlock());
    frame = MachineSession::view();
  } catch (const ProgramExit&) {
    report(out, Severity::kError, o.file, "the game stopped while drawing it");
    return 1;
  }
  auto draw = [](Canvas& c, const ScreenView& v, int ox) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const uint8_t* p = &v[(y * 320 + x) * 3];
        c.fill(ox + x * kScale, y * kScale, kScale, kScale, {p[0], p[1], p[2]});
      }
  };
  const fs::path output = fs::absolute(pathFromUtf8(o.output));
  if (isDirectory(o.output)) {
    Canvas a(kShownWidth, kShownHeight), b(kShownWidth, kShownHeight);
    draw(a, home, 0);
    draw(b, frame, 0);
    return writeCanvas(a, output / pathFromUtf8("home.png"), out) && writeCanvas(b, output / pathFromUtf8("frame.png"), out) ? 0 : 1;
  }
  Canvas both(2 * kShownWidth + kGap, kShownHeight);
  draw(both, home, 0);
  draw(both, frame, kShownWidth + kGap);
  return writeCanvas(both, output, out) ? 0 : 1;
}

}  // namespace

// The overlay's bytes: a file, an overlay manifest, or "" for the one
// beside `file` (none there: empty, not an error).
bool readOverlayFor(const std::string& given, const std::string& file, std::vector<uint8_t>& bytes,
                 std::ostream& out) {
  std::string path = given;
  if (path.empty()) {
    std::error_code ec;
    const fs::path folder = fs::absolute(pathFromUtf8(file)).parent_path();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      std::string name = utf8Of(entry.path().filename());
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (name == format::kOverlayName) path = utf8Of(entry.path());
    }
    if (path.empty()) return true;
  }
  if (isOverlayManifest(path)) {
    std::vector<std::string> warnings;
    try {
      bytes = buildOverlayFile(readOverlayManifest(path, warnings));
    } catch (const std::exception& e) {
      report(out, Severity::kError, e.what());
      return false;
    }
    return true;
  }
  if (!readInputFile(path, bytes, out)) return false;
  std::string why;
  if (!acceptedAsOverlay(bytes, why)) {
    report(out, Severity::kError, path, "not an overlay the game would take: " + why);
    return false;
  }
  return true;
}

int runPreviewCommand(const PreviewOptions& options, std::ostream& out) {
  try {
    if (isOverlayManifest(options.file)) return previewOverlay(options, out);
    if (!endsWithFolded(options.file, ".json")) {
      std::vector<uint8_t> bytes;
      if (!readInputFile(options.file, bytes, out)) return 1;
      if (!looksLikeGameFile(options.file, bytes)) return previewOverlay(options, out);
    }
    return previewGame(options, out);
  } catch (const std::exception& e) {
    report(out, Severity::kError, options.file, e.what());
    return 1;
  }
}
