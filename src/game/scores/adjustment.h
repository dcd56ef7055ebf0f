// The projection of a completed short game to the full 10 screens of 4
// levels, kept apart from its messages so that it can be checked by itself.
#pragma once

#include <cstdint>
#include <string>

// What the projection needs of a finished game.
struct AdjustmentInput {
  int32_t score = 0;
  int16_t screenNumber = 0;
  int16_t pinsLeft = 0;
  int16_t fourLevelGame = 0;
  int16_t level = 0;
  int16_t clueNumber = 0;
  int16_t missCount = 0;
};

struct AdjustmentResult {
  bool valid = false;        // false: nothing to project (no clue was found)
  int32_t rate = 0;          // points per clue found
  int32_t period = 0;        // simulation units between two lost pins
  int16_t t = 0;             // units played (10 a clue)
  int16_t p = 0;             // whole screens done
  int16_t q = 0;             // pins at the end
  int16_t lostSim = 0;       // pins lost in the simulation
  int32_t cluesFound = 0;
  int32_t projected = 0;
  int32_t adjustment = 0;    // projected - score
  // Where the simulated pins ran out (q = 0): screen, level 1..4, clue 1..5.
  int16_t lostScreen = 0, lostLevel = 0, lostClue = 0;
};

AdjustmentResult simulateFullGame(const AdjustmentInput& in);

// The four lines of each message, as drawn.
struct AdjustmentMessage {
  std::string lines[4];
};
AdjustmentMessage firstAdjustmentMessage(int16_t screenCount, int16_t fourLevelGame,
                                         int32_t adjustment);
AdjustmentMessage secondAdjustmentMessage(const AdjustmentResult& sim, int32_t adjustedScore);
