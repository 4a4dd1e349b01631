#include "ColorText.h"

#include "ColorIdentMap.h"
#include "IntegerText.h"

#include <cstring>

namespace {

char FoldAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIdent(const char* name, const AnsiString& text) {
    if (std::strlen(name) != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (FoldAsciiLetter(name[i]) != FoldAsciiLetter(text[i])) return false;
    return true;
}

}  // namespace

AnsiString ColorToString(TColor c) {
    for (const auto& entry : ColorIdentMap)
        if (entry.Value == c) return entry.Name;
    return "0x" + IntToHex(c, 8);
}

TColor StringToColor(const AnsiString& text) {
    for (const auto& entry : ColorIdentMap)
        if (SameIdent(entry.Name, text)) return entry.Value;
    return StrToInt(text);
}
