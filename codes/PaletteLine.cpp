// SPDX-License-Identifier: MIT
#include "PaletteLine.h"

#include "Exception.h"
#include "Format.h"

#include <array>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

[[noreturn]] void Fail(std::string_view line, const char* why) {
    throw EConvertError(Format(SNotAPaletteLine, {AnsiString(line)}) + ": " + why);
}

}  // namespace

std::optional<PaletteEntry> ReadPaletteLine(std::string_view line) {
    std::string_view s = Trimmed(line);
    if (s.empty() || s.front() == '#' || s.front() == '!') return std::nullopt;
    if (s == "GIMP Palette" || StartsWith(s, "Name:") || StartsWith(s, "Columns:")) return std::nullopt;
    std::array<int, 3> channel{};
    for (int& value : channel) {
        std::size_t digits = 0;
        value = 0;
        while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') {
            if (value <= 255) value = value * 10 + (s[digits] - '0');
            ++digits;
        }
        if (digits == 0) Fail(line, "it takes three channel values 0 to 255, then a name");
        if (value > 255) Fail(line, "a channel value is above 255");
        s.remove_prefix(digits);
        if (!s.empty() && !IsSpace(s.front())) Fail(line, "it takes three channel values 0 to 255, then a name");
        s = Trimmed(s);
    }
    return PaletteEntry{RGB(channel[0], channel[1], channel[2]), s};
}
