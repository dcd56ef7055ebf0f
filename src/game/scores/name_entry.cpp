// The player types a name for a new high-score entry, into the name column
// of its listing line, on that table's page shown full-screen.
//
// - Codes 32..122 are taken (a blank too, also first); anything else, an
//   eighth character or Backspace on an empty name is refused with a tone
//   that sounds even with sound off, so the player knows the key was seen.
// - Enter, Escape or a click in the name box ends the entry; Escape keeps
//   what was typed (there is no cancelling a high score).
// - Text has no background: drawing the same characters again in the page
//   colour rubs out exactly their pixels.
#include <string>

#include "machine/platform.h"
#include "game/scores/scores.h"
#include "game/shell/game_state.h"
#include "game/shell/keys.h"
#include "game/shell/panel_frame.h"
#include "game/shell/shell.h"
#include "game/shell/waits.h"

namespace {

constexpr size_t kNameLength = 7;
constexpr unsigned char kFirstNameCode = 32, kLastNameCode = 122;
constexpr int16_t kRefusalHz = 2500, kRefusalTicks = 1;

constexpr size_t kCodeChars = 6, kRestFrom = 13;

// Page base of the edited line: the listing page holds base + 1 .. base + 16.
int16_t pageBase(int16_t element) {
  if (element > 100) return 96;
  if (element > 84) return 80;
  return 64;
}

std::string part(const std::string& s, size_t from, size_t count = std::string::npos) {
  return from < s.size() ? s.substr(from, count) : std::string();
}

void setNameColours() {
  setPaletteEntry(kNamePageColour, kPanelOpen);
  setPaletteEntry(kNameColour, kNameLevels);
  setPaletteEntry(kNameHighlightColour, kNameHighlightLevels);
  setPaletteEntry(kPanelButtonFaceColour, kNameBoxFaceLevels);
}

std::string withHyphens(const std::string& name) {
  return name + std::string(kNameLength - name.size(), '-');
}

}  // namespace

std::string enterName(int16_t element) {
  if (gs.soundOn) threeBlips();

  setPaletteEntry(kNameScreenColour, kNameScreenLevels);
  fillBox(kWholeScreen, kNameScreenColour);
  setNameColours();
  fillBox(kPanelBox, kNamePageColour);
  drawPanelTitles();

  fillBox(kNameBox.box, kNameScreenColour);
  fillBox(kNameBox.box.inner(), kPanelButtonFaceColour);
  drawText(kNameBox.label, "-Enter Your Name-", kNameScreenColour);

  const int16_t base = pageBase(element);
  for (int16_t m = 1; m <= kLinesPerPage; ++m)
    drawText(pageLineRow(m), kPageLineColumn, gs.textLines[base + m], kPanelTextColour);

  // An element outside the listing pages cannot be edited; it would index
  // past textLines.
  const bool onPage = element > base && element <= base + kLinesPerPage;
  const int16_t row = pageLineRow(static_cast<int16_t>(onPage ? element - base : 1));
  if (onPage) {
    const std::string& line = gs.textLines[element];
    drawText(row, kCodeColumn, part(line, 0, kCodeChars), kNameHighlightColour);
    drawText(row, kNameColumn, part(line, kCodeChars, kNameLength), kNameColour);
    drawText(row, kRestColumn, part(line, kRestFrom), kNameHighlightColour);
  }

  flushKeys();
  std::string name;

  confinePointer(kHomePointerArea, kHomePointerStart);
  setHandPointer();
  mouseShow();

  for (;;) {
    const std::string key = readKey();
    if (!key.empty()) {
      const auto code = static_cast<unsigned char>(key[0]);
      if (key == kEnter || key == kEscape) break;
      if (key == kBackspace) {
        if (name.empty()) {
          speakerTone(kRefusalHz, kRefusalTicks);
        } else {
          mouseHide();
          drawText(row, kNameColumn, withHyphens(name), kNamePageColour);
          name.pop_back();
          drawText(row, kNameColumn, withHyphens(name), kNameColour);
          mouseShow();
        }
      } else if (code < kFirstNameCode || code > kLastNameCode || key.size() > 1 ||
                 name.size() >= kNameLength) {
        speakerTone(kRefusalHz, kRefusalTicks);
      } else {
        mouseHide();
        drawText(row, kNameColumn, std::string(name.size(), ' ') + "-", kNamePageColour);
        name += key[0];
        drawText(row, kNameColumn, name, kNameColour);
        mouseShow();
      }
    }
    int16_t down = 0, presses = 0;
    mousePresses(kLeftButton, down, presses, gs.mouseX, gs.mouseY);
    if (presses > 0 && kNameBox.hot.contains(gs.mouseX, gs.mouseY)) break;
  }
  mouseHide();
  return name;
}
