// SPDX-License-Identifier: MIT
#pragma once
// The colours of a style sheet, found by its tokens, where CSS itself would read a colour.
#include <cstddef>
#include <functional>
#include <string_view>

struct CssLiteral {
    std::size_t Start;
    std::size_t Length;
    // A colour function whose value only a browser can work out: it holds var(), calc(),
    // env(), attr() or another function.
    bool Unread;
};

// Calls `found` for each colour literal of `text`, in order. Colours are looked for in the
// values of declarations (custom properties and those of at-rules too): #rgb, #rgba,
// #rrggbb, #rrggbbaa, rgb() rgba() hsl() hsla() up to their closing parenthesis on any line,
// and the named colours where a value would take one (not in font-family, grid-area and other
// properties whose words are names, nor inside [] or local(), counter() and the like).
// Comments, strings, url() and the preludes of rules (selectors, at-rule conditions) hold none.
// A text whose first character (after a byte-order mark and white space) is < is markup (SVG,
// HTML): there its style elements, style attributes and colour attributes (fill, stroke,
// stop-color, color, bgcolor and the like) are read as CSS, and nothing else.
void FindCssLiterals(std::string_view text, const std::function<void(const CssLiteral&)>& found);
