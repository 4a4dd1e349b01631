// SPDX-License-Identifier: MIT
#pragma once
// Colour literals in running text: a stylesheet, a source file, a form description.
#include <cstddef>
#include <optional>
#include <string_view>

enum class LiteralKind {
    Html,          // #RRGGBB
    Cpp,           // an identifier of the colour table, 0x and 8 hexadecimal digits, $ and 8 digits
    VisualStudio,  // &H and 8 hexadecimal digits and &
};

struct FoundLiteral {
    std::size_t Start;
    std::size_t Length;
};

// The first literal of `kind` that starts at or after `from` in `line`, which holds no line
// break. A literal stands alone: not inside a longer word or number, not an HTML character
// reference, and (for #RRGGBB) not a selector, which a { follows. CSS colours are found by
// the style sheet's own tokens instead (CssLiterals.h).
std::optional<FoundLiteral> FindColorLiteral(std::string_view line, std::size_t from, LiteralKind kind);
