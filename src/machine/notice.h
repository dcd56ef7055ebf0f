// What the player must be told that the game's screen has no place for: a
// score that could not be saved, a game file that could not be opened. Each
// notice is a line on standard error ("snaphit: TEXT"); a program may show
// it another way too (the Windows window, started with no console, in a
// message box), so the game never knows where it went.
#pragma once

#include <string>

namespace machine {

using NoticeSink = void (*)(const std::string& text);

// The line on standard error, then the sink (when one is set) with TEXT.
void tellPlayer(const std::string& text);
// Sets the sink (nullptr: none) and returns the one it replaces.
NoticeSink setNoticeSink(NoticeSink sink);

}  // namespace machine
