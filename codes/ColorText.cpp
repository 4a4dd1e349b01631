// SPDX-License-Identifier: MIT
#include "ColorText.h"

#include "ColorIdentMap.h"
#include "IntegerText.h"

#include <cstdint>
#include <string_view>

namespace {

char FoldAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The caller has matched the lengths already.
bool SameIdent(const char* name, const AnsiString& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (FoldAsciiLetter(name[i]) != FoldAsciiLetter(text[i])) return false;
    return true;
}

// Table indices grouped by name length, in table order, built once: a typed text is compared
// only with the names of its own length, so the first hit stays the table's first hit.
struct IdentIndex {
    static constexpr std::size_t kMaxLength = 32;
    std::array<std::array<std::uint8_t, ColorIdentMap.size()>, kMaxLength + 1> byLength{};
    std::array<std::uint8_t, kMaxLength + 1> count{};

    IdentIndex() {
        for (std::size_t i = 0; i < ColorIdentMap.size(); ++i) {
            const std::size_t len = std::string_view(ColorIdentMap[i].Name).size();
            byLength[len][count[len]++] = static_cast<std::uint8_t>(i);
        }
    }
};

const IdentIndex& Idents() {
    static const IdentIndex index;
    return index;
}

}  // namespace

AnsiString ColorToString(TColor c) {
    for (const auto& entry : ColorIdentMap)
        if (entry.Value == c) return entry.Name;
    return "0x" + IntToHex(c, 8);
}

TColor StringToColor(const AnsiString& text) {
    const IdentIndex& index = Idents();
    if (text.size() <= IdentIndex::kMaxLength) {
        const auto& candidates = index.byLength[text.size()];
        for (std::size_t k = 0; k < index.count[text.size()]; ++k) {
            const TIdentMapEntry& entry = ColorIdentMap[candidates[k]];
            if (SameIdent(entry.Name, text)) return entry.Value;
        }
    }
    return StrToInt(text);
}
