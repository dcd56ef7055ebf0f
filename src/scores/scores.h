// Scoring, end of game and high scores.
#pragma once

#include <cstdint>
#include <string>

#include "shell/game_state.h"

void endGame();
void offerAdjustment();
void recordScore();
void clearScoreTable(int16_t page);
std::string enterName(int16_t element);
void showHighScores();

int32_t scoreValue(const ScoreRecord& record);
std::string formatScoreLine(const ScoreRecord& record);  // 33 characters
