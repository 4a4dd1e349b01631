// SPDX-License-Identifier: MIT
#pragma once
#include "AnsiString.h"
#include "Color.h"

// "#RRGGBB" from the first six hexadecimal digits of the resolved colour.
AnsiString ColorToHTML(TColor c);
// Characters 2..7 read as RRGGBB into decimal text; nothing else is looked at.
AnsiString HTMLToDecimal(const AnsiString& code);
// "&H" + 8 hexadecimal digits of the resolved colour + "&".
AnsiString ColorToVSHex(TColor c);
// Characters 3..10 read as 8 hexadecimal digits into decimal text.
AnsiString VSHexToDecimal(const AnsiString& code);
