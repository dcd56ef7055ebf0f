// The score record's number and its 33-character listing line.
#include <cctype>

#include "game/scores/scores.h"

int32_t scoreValue(const ScoreRecord& record) {
  // Leading blanks, then the digits that follow; no digits reads as 0.
  size_t i = 0;
  const size_t width = sizeof record.scoreText;
  while (i < width && record.scoreText[i] == ' ') ++i;
  int32_t value = 0;
  for (; i < width && std::isdigit(static_cast<unsigned char>(record.scoreText[i])); ++i)
    value = value * 10 + (record.scoreText[i] - '0');
  return value;
}

std::string formatScoreLine(const ScoreRecord& record) {
  // Speed and skill are stored in tenths and shown with one decimal.
  auto tenths = [](const char (&field)[4]) {
    return std::string(field, 3) + "." + std::string(1, field[3]);
  };
  return std::string(record.gameCode, 5) + " " + std::string(record.playerName, 7) + " " +
         std::string(record.scoreText, 5) + "  " + tenths(record.speedText) + "  " +
         tenths(record.skillText);
}
