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

// Whether picture cell (x, y) lies on one of the regions the current clue
// asks for; never off the picture. Region numbers are taken as unsigned
// 16-bit, so a map byte 0 and every region past the mask never hit.
bool onAskedRegion(int x, int y);

// skillRating from the hits and misses so far: 100 x hits / (hits + misses).
void setSkillRating();
// The falling tones of a lost clue, when sound is on.
void playLossTones();

// Pin symbol at x (212 + 9 k for pin k): circles of radius 2 at (x,186) and
// 3 at (x,191) joined by a line, all in `colour`.
void drawPin(int16_t x, int16_t colour);
