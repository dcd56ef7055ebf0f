// Private to the simulated host: what a parsed script command means.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hosts/sim/sim_host.h"

namespace simhost {

// The field of that name, or nullptr.
const SimField* findField(const std::vector<SimField>& fields, const std::string& name);

// The key text readKey returns for a `key` command's arguments, or nothing
// when they name no key.
std::optional<std::string> keyText(const std::vector<std::string>& args);

bool parseNumber(const std::string& s, double& out);   // finite, no junk
bool parseInteger(const std::string& s, long long& out);

enum class Compare { kEq, kNe, kLt, kLe, kGt, kGe };
std::optional<Compare> parseCompare(const std::string& op);
bool compare(long long a, Compare op, long long b);

inline constexpr double kDefaultUntilTicks = 20000;

}  // namespace simhost
