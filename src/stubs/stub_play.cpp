// Placeholders until game play lands; delete each as it is built.
#include "data/data.h"
#include "panel/panel.h"
#include "play/play.h"
#include <string>
void playGame() {}
void moveDials() {}
void handleInput() {}
void registerHit() {}
void registerMiss() {}
void endClue() {}
void timeStep() {}
void nextClue() {}
void drawPin(int16_t, int16_t) {}
void updatePanel(int16_t) {}
void drawGameScreen() {}
void drawCentredText(int16_t, const std::string&, int16_t) {}
