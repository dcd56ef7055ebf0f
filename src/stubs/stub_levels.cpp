// Placeholders until levels, prompts, pause and end of game land.
#include "panel/panel.h"
#include "play/play.h"
#include "scores/scores.h"
void playIntroduction() {}
void startLevel() {}
void endLevel() {}
void pauseGame() {}
void confirmQuitGame() {}
void waitForClick() {}
void showPrompt(const std::string&) {}
void endGame() {}
void offerAdjustment() {}
