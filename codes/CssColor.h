// SPDX-License-Identifier: MIT
#pragma once
// Colours as stylesheets write them: hexadecimal forms, rgb(), hsl() and the named colours.
#include "AnsiString.h"
#include "Color.h"

#include <cstddef>
#include <string_view>

struct CssColor {
    TColor Color;  // 0x00BBGGRR, never a system colour
    double Alpha;  // 0..1; our colour values have none, so anything below 1 is lost
};

inline constexpr const char* SNotACssColor = "'%s' is not a CSS colour";

// One colour, surrounding white space allowed; letters in any case. EConvertError otherwise,
// with the reason after the quoted text.
CssColor ReadCssColor(std::string_view text);
// The resolved colour as "#rrggbb".
AnsiString ColorToCss(TColor c);
// The value of a named colour ("transparent" included), or -1; `name` in any case.
TColor CssNamedColor(std::string_view name);
