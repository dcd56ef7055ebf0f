// The rules of play that more than one part of the program reckons with: the
// game itself, the end of the game and the projection of a short game.
#pragma once

#include <cstdint>

inline constexpr int16_t kStartingPins = 3;
inline constexpr int16_t kMostPins = 10;
// Every screen completed from the fourth on earns a pin.
inline constexpr int16_t kFirstBonusScreen = 4;

inline constexpr int16_t kCluesPerLevel = 5;
inline constexpr int16_t kLastLevel = 3;  // levels 0..3 of a four-level game
// The third miss loses the clue; a clue whose time ran out counts as three.
inline constexpr int16_t kMissesPerClue = 3;

// The pace of the time marker, from 1 (slowest) to 4.
inline constexpr int16_t kSlowestPace = 1, kFastestPace = 4;
// Paid at the end of a game for each screen counted and each pin left.
inline constexpr int32_t kScreenBonus = 100, kPinBonus = 300;
