// Status panel and in-game prompts.
#pragma once

#include <cstdint>
#include <string>

void updatePanel(int16_t element);  // 1 speed dial, 2 skill dial, 3 score roll
// The outer end of a dial's needle at `value` (0..100 sweeps the dial); the
// needle runs from (kDialPivotX, pivotY) to it.
struct NeedleEnd {
  int16_t x, y;
};
NeedleEnd dialNeedleEnd(int16_t pivotY, int16_t value);
void pauseGame();

// The quit question during play, and the wait of every "Click to" prompt.
void confirmQuitGame();
void waitForClick();

// Palette entry 14 to the prompt's normal levels; the blink of a wait for a
// click leaves it either way, so callers set it before each prompt.
void setPromptColour();
// Fills the prompt box with colour 14 and draws "Click to" over `secondWord`
// in colour 15; showPrompt then waits for a click.
void drawPromptBox(const std::string& secondWord);
void showPrompt(const std::string& secondWord);
// A message line centred on text column 14 (starts at 14 - floor(n / 2)).
void drawCentredText(int16_t row, const std::string& text, int16_t colour);
