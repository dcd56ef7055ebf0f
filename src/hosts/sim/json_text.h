// The runner's JSON string and number forms, shared by the trace and the
// dump so both read the same way.
//
// - Strings are byte strings (code page 437): bytes 32..126 stand for
//   themselves except '"' and '\', which like every other byte are written
//   as \u00xx of their value. A reader gets one character per byte.
// - Tick times are sums of binary fractions (1/128 tick), printed exactly
//   and without trailing zeros.
#pragma once

#include <cstdint>
#include <string>

namespace simhost {

inline constexpr int kQuantaPerTick = 128;

std::string jsonString(const std::string& bytes);
// startTick + quanta / 128, exactly.
std::string jsonTicks(int64_t totalQuanta);

}  // namespace simhost
