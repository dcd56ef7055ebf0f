// Game play: one game from its first tone to its end.
#pragma once

#include <cstdint>

void playGame();
void moveDials();
void handleInput();
void registerHit();
void registerMiss();
void endClue();
void timeStep();
void nextClue();
void playIntroduction();
void startLevel();
void endLevel();

// Pin symbol at x (212 + 9 k for pin k): circles of radius 2 at (x,186) and
// 3 at (x,191) joined by a line, all in `colour`.
void drawPin(int16_t x, int16_t colour);
