// `snaphit-make seal FILE`: stamp a finished data file so the game accepts
// it. A game file (*.snp, any letter case) gets the signature word and the
// check field for its current length; the overlay (any other name) only the
// check field.
#pragma once

#include <string>

// Returns the process exit status: 0 when sealed, 1 with a message on
// stderr naming the file when it is missing, unreadable or too short.
int runSeal(const std::string& path);
