/*
 * Holds the program's one state record and a read-only table for looking at its scalar fields by
 * name. The table stores getters, not values, so it follows gs through play and resets.
 */
#include "game/shell/game_state.h"

GameState gs;

// Vectors are replaced too: fileBuffer is 7501 zero bytes again, and references into the old ones
// do not survive.
void resetGameState() { gs = GameState{}; }

namespace {

// A lambda without captures converts to the plain function pointer ScalarField holds; #f keeps the
// name equal to the field's.
#define SCALAR(f) ScalarField{#f, [] { return static_cast<int64_t>(gs.f); }}

constexpr ScalarField kFields[] = {
    SCALAR(mousePresent),   SCALAR(mouseX),          SCALAR(mouseY),
    SCALAR(soundOn),        SCALAR(camOn),           SCALAR(gameCount),
    SCALAR(selectedGame),   SCALAR(listTop),         SCALAR(hasIntroScreen),
    SCALAR(screenCount),    SCALAR(fourLevelGame),   SCALAR(screenNumber),
    SCALAR(level),          SCALAR(cluesPerLevel),   SCALAR(clueNumber),
    SCALAR(activeClueCount), SCALAR(introLineCount), SCALAR(closingLineCount),
    SCALAR(currentClue),    SCALAR(markerColour),    SCALAR(markerPos),
    SCALAR(speedLevel),     SCALAR(stepTickCount),   SCALAR(lastMarkerPos),
    SCALAR(lastStepTick),   SCALAR(lastDialTick),    SCALAR(pinsLeft),
    SCALAR(clueMisses),     SCALAR(hitCount),        SCALAR(missCount),
    SCALAR(lostClueCount),  SCALAR(score),           SCALAR(shownScore),
    SCALAR(speedTotal),     SCALAR(speedRating),     SCALAR(skillRating),
    SCALAR(shownSpeed),     SCALAR(shownSkill),      SCALAR(scoreAdjusting),
    SCALAR(gameOver),       SCALAR(gameFileFailed),  SCALAR(speedNeedleX),
    SCALAR(speedNeedleY),   SCALAR(skillNeedleX),    SCALAR(skillNeedleY),
};

#undef SCALAR

}  // namespace

std::span<const ScalarField> scalarFields() { return kFields; }
