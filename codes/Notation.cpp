// SPDX-License-Identifier: MIT
#include "Notation.h"

#include "ColorCodes.h"
#include "ColorText.h"
#include "IntegerText.h"
#include "SysColors.h"

namespace {

// Pairs a writer with a reader for each notation. The HTML and Visual Studio readers first rewrite
// their code as text that StringToColor, the reader of the other two, accepts.
AnsiString WriteDecimal(TColor c) { return IntToStr(ColorToRGB(c)); }
TColor ReadHTML(const AnsiString& text) { return StringToColor(HTMLToDecimal(text)); }
TColor ReadVSHex(const AnsiString& text) { return StringToColor(VSHexToDecimal(text)); }

}  // namespace

// The order must match NotationIndex.
const std::array<Notation, 4> Notations = {{
    {"HTML", &ColorToHTML, &ReadHTML},
    {"RGB (wissenschaftl.)", &WriteDecimal, &StringToColor},
    {"C++ / Delphi", &ColorToString, &StringToColor},
    {"Microsoft Visual Studio", &ColorToVSHex, &ReadVSHex},
}};
