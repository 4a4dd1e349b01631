// SPDX-License-Identifier: MIT
#pragma once
#include "Color.h"

#include <array>
#include <cstdint>

// Pairs colour values with names; lookups in both directions take the first match.
struct TIdentMapEntry {
    std::int32_t Value;
    const char* Name;
};

extern const std::array<TIdentMapEntry, 52> ColorIdentMap;
