// SPDX-License-Identifier: MIT
#pragma once
#include "AnsiString.h"
#include "Color.h"

// A name from the identifier table, or "0x" and 8 hexadecimal digits. Never resolves c.
AnsiString ColorToString(TColor c);
// An identifier (letters a-z fold to A-Z, nothing else), else StrToInt.
TColor StringToColor(const AnsiString& text);
