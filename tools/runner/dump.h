// The `dump` command's JSON snapshot of the game.
#pragma once

#include <cstdint>
#include <string>

namespace runner {
// The game state, the tables, the pointer and the palette; false when the
// file cannot be written.
bool writeDump(const std::string& path, int32_t tick, int64_t totalQuanta);
}  // namespace runner
