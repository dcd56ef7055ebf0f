// Lines of text in the box under the picture, centred on text column 14.
#include "panel/panel.h"
#include "platform/platform.h"

namespace {
constexpr int16_t kCentreColumn = 14;
}

void drawCentredText(int16_t row, const std::string& text, int16_t colour) {
  const auto half = static_cast<int16_t>(text.size() / 2);
  drawText(row, static_cast<int16_t>(kCentreColumn - half), text, colour);
}
