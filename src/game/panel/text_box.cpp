// Lines of text in the box under the picture, centred on one text column.
#include "game/panel/panel.h"
#include "machine/platform.h"
#include "game/play/game_screen.h"

void drawCentredText(int16_t row, const std::string& text, int16_t colour) {
  const auto half = static_cast<int16_t>(text.size() / 2);
  drawText(row, static_cast<int16_t>(kTextCentreColumn - half), text, colour);
}
