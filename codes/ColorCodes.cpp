// SPDX-License-Identifier: MIT
#include "ColorCodes.h"

#include "IntegerText.h"
#include "SysColors.h"

namespace {

// Characters first..last of text, counted from 1; fewer or none when the text is shorter.
void AppendChars(AnsiString& out, const AnsiString& text, std::size_t first, std::size_t last) {
    // append throws when its start lies beyond the end, so a range past the text adds nothing.
    if (first > text.size()) return;
    if (last > text.size()) last = text.size();
    out.append(text, first - 1, last - first + 1);
}

}  // namespace

AnsiString ColorToHTML(TColor c) {
    const AnsiString h = IntToHex(ColorToRGB(c), 6);
    AnsiString out;
    out.reserve(7);
    out += '#';
    // Red is the lowest byte, so its digits come last and the pairs are taken from the end: FF8040
    // becomes #4080FF.
    AppendChars(out, h, 5, 6);
    AppendChars(out, h, 3, 4);
    AppendChars(out, h, 1, 2);
    return out;
}

AnsiString HTMLToDecimal(const AnsiString& code) {
    AnsiString t = "0x";
    // The reverse swap: "#4080FF" gives 0xFF8040, then "16744512". Missing pairs drop out, so
    // "#12" gives 0x12, then "18".
    AppendChars(t, code, 6, 7);
    AppendChars(t, code, 4, 5);
    AppendChars(t, code, 2, 3);
    return IntToStr(StrToInt(t));
}

AnsiString ColorToVSHex(TColor c) {
    const AnsiString h = IntToHex(ColorToRGB(c), 8);
    AnsiString out;
    out.reserve(11);
    out += "&H";
    out += h;
    out += '&';
    return out;
}

AnsiString VSHexToDecimal(const AnsiString& code) {
    AnsiString t = "0x";
    // Skips "&H" and keeps the digit order; the closing "&" at position 11 is not read.
    AppendChars(t, code, 3, 6);
    AppendChars(t, code, 7, 10);
    return IntToStr(StrToInt(t));
}
