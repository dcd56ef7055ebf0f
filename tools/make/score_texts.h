// A game file's score tables as a manifest holds them, for `extract` and
// for the studio's opening of a game file.
#pragma once

#include <string>
#include <vector>

#include "game/shell/game_state.h"

// Each record's 25 characters as UTF-8, "" for a cleared one, up to the last
// record written (an empty table is an empty list).
std::vector<std::string> scoreTableTexts(const ScoreTable& table);
