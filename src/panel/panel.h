// Status panel and in-game prompts.
#pragma once

#include <cstdint>
#include <string>

void updatePanel(int16_t element);  // 1 speed dial, 2 skill dial, 3 score roll
void pauseGame();
void confirmQuitGame();
void waitForClick();

// Fill the prompt box (214,160)-(312,194) with colour 14, draw "Click to" and
// `secondWord` in colour 15, then waitForClick. Palette entry 14 is the
// caller's business.
void showPrompt(const std::string& secondWord);
// A message line centred on text column 14 (starts at 14 - floor(n / 2)).
void drawCentredText(int16_t row, const std::string& text, int16_t colour);
