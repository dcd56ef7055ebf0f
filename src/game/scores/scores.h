// Scoring, end of game and high scores.
#pragma once

#include <cstdint>
#include <string>

#include "game/shell/game_state.h"

void endGame();
void offerAdjustment();
void recordScore();
void clearScoreTable(int16_t page);
std::string enterName(int16_t element);
void showHighScores();

int32_t scoreValue(const ScoreRecord& record);
std::string formatScoreLine(const ScoreRecord& record);  // 33 characters
// The heading of the high-score tables: each listing line's fields end
// under the last letter of their word (code and name start under theirs).
inline constexpr const char* kScoreHeading = "Game  Name    Score  Speed  Skill ";
