// The validity check shared by the readers and the writers: a file's length
// as 8 decimal digits, enciphered with the two build keys.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/data/format.h"

using CheckField = std::array<uint8_t, format::kCheckDigits>;

// The check field a file of `size` bytes must carry.
CheckField checkFieldFor(int64_t size);
// True when the 8 bytes of `field` are the check field of a file of `size` bytes.
bool checkFieldMatches(std::span<const uint8_t> field, int64_t size);
