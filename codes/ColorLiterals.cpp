// SPDX-License-Identifier: MIT
#include "ColorLiterals.h"

#include "ColorIdentMap.h"

namespace {

// Finds colour literals in one line of text by trying positions from left to right.
// FindColorLiteral drives the scan and At decides whether a literal of the asked kind starts at a
// position, using the small character tests for digits, words and what follows. At also looks at
// the character before the position, so for Html and Cpp a scan that begins in the middle of a
// word does not mistake its tail for a literal. Nothing is kept between calls.
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Web texts join words with hyphens (--accent-red, red-500); C-like ones do not.
bool IsWordChar(char c, LiteralKind kind) {
    return IsAlnum(c) || c == '_' || (c == '-' && kind == LiteralKind::Html);
}

// Counts the whole run instead of stopping at the wanted length, so comparing the result with 6 or
// 8 also refuses longer numbers: "#1234567" gives 7.
std::size_t HexRun(std::string_view s, std::size_t at) {
    std::size_t n = 0;
    while (at + n < s.size() && IsHex(s[at + n])) ++n;
    return n;
}

bool WordEndsAt(std::string_view s, std::size_t end, LiteralKind kind) { return end >= s.size() || !IsWordChar(s[end], kind); }

// A selector (#fade { ... }, #add, p:hover { ... }) is followed by its block before any end of
// a value; the look stops at a selector list's usual length.
bool BlockFollows(std::string_view s, std::size_t end) {
    constexpr std::size_t kMaxSelectorList = 256;
    for (std::size_t i = end; i < s.size() && i - end < kMaxSelectorList; ++i) {
        if (s[i] == '{') return true;
        if (s[i] == ';' || s[i] == '}' || s[i] == ')') return false;
    }
    // The line or the 256 characters ran out undecided; that counts as no block, so the # code is
    // taken as a colour.
    return false;
}

bool SameWordFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IsTableIdent(std::string_view word) {
    // Cheap test before the walk through the table; a table name that does not begin with "cl"
    // would not be found here.
    if (word.size() < 3 || Lower(word[0]) != 'c' || Lower(word[1]) != 'l') return false;
    for (const auto& entry : ColorIdentMap)
        if (SameWordFolded(word, entry.Name)) return true;
    return false;
}

std::optional<FoundLiteral> At(std::string_view s, std::size_t i, LiteralKind kind) {
    const char c = s[i];
    const bool wordStart = i == 0 || !IsWordChar(s[i - 1], kind);
    switch (kind) {
        case LiteralKind::Html: {
            // The & test keeps out numeric character references such as "&#123456;".
            if (c != '#' || (i > 0 && (IsWordChar(s[i - 1], kind) || s[i - 1] == '&'))) return std::nullopt;
            const std::size_t n = HexRun(s, i + 1);
            if (n != 6 || !WordEndsAt(s, i + 1 + n, kind) || BlockFollows(s, i + 1 + n)) return std::nullopt;
            return FoundLiteral{i, n + 1};
        }
        case LiteralKind::Cpp: {
            if (!wordStart) return std::nullopt;
            if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
                const std::size_t n = HexRun(s, i + 2);
                return (n == 8 && WordEndsAt(s, i + 10, kind)) ? std::optional(FoundLiteral{i, 10}) : std::nullopt;
            }
            if (c == '$') {
                const std::size_t n = HexRun(s, i + 1);
                return (n == 8 && WordEndsAt(s, i + 9, kind)) ? std::optional(FoundLiteral{i, 9}) : std::nullopt;
            }
            if (Lower(c) != 'c') return std::nullopt;
            std::size_t end = i;
            while (end < s.size() && IsWordChar(s[end], kind)) ++end;
            // The whole word is compared, so "clRedish" is not cut down to a shorter table name.
            return IsTableIdent(s.substr(i, end - i)) ? std::optional(FoundLiteral{i, end - i}) : std::nullopt;
        }
        case LiteralKind::VisualStudio: {
            // The length test comes first because it makes the reads at i + 1 and i + 10 valid.
            if (c != '&' || i + 11 > s.size() || Lower(s[i + 1]) != 'h') return std::nullopt;
            return (HexRun(s, i + 2) == 8 && s[i + 10] == '&') ? std::optional(FoundLiteral{i, 11}) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<FoundLiteral> FindColorLiteral(std::string_view line, std::size_t from, LiteralKind kind) {
    for (std::size_t i = from; i < line.size(); ++i) {
        // Only a word's first character can start a name; skip the rest of a word at once.
        if (const auto found = At(line, i, kind)) return found;
        if (IsWordChar(line[i], kind) && kind != LiteralKind::VisualStudio)
            while (i + 1 < line.size() && IsWordChar(line[i + 1], kind)) ++i;
    }
    return std::nullopt;
}
