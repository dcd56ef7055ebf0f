// Placeholders until the home screen and the high scores land.
#include "data/data.h"
#include "scores/scores.h"
#include "shell/shell.h"
void gameSelectionScreen() {}
void showInformationPages() {}
void confirmQuit() {}
void drawSelectionScreen() {}
void recordScore() {}
void clearScoreTable(int16_t) {}
std::string enterName(int16_t) { return {}; }
void showHighScores() {}
