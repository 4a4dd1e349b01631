// SPDX-License-Identifier: MIT
#pragma once
#include "AnsiString.h"

#include <cstdint>

inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";

// Signed decimal, no grouping, no plus sign.
AnsiString IntToStr(std::int32_t value);
// The 32 bits as unsigned upper-case hexadecimal, zero-padded to at least `digits`.
AnsiString IntToHex(std::int32_t value, int digits);
// Decimal or hexadecimal ($, x, X, 0x, 0X) 32-bit integer; EConvertError otherwise.
std::int32_t StrToInt(const AnsiString& text);
