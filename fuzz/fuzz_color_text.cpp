// SPDX-License-Identifier: MIT
// The readers of colours in running text: a CSS colour and a palette line either read or raise
// EConvertError quoting the whole text; every literal found lies inside its line (a style sheet's
// inside the text), after the one before it, and reads unless it is a colour function (whose
// contents need not read).
#include "codes/ColorLiterals.h"
#include "codes/CssColor.h"
#include "codes/CssLiterals.h"
#include "codes/Exception.h"
#include "codes/Format.h"
#include "codes/PaletteLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Expect(bool ok) {
    if (!ok) std::abort();
}

bool Quotes(const EConvertError& e, const char* pattern, std::string_view text) {
    return e.Message().rfind(Format(pattern, {AnsiString(text)}) + ": ", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const CssColor c = ReadCssColor(text);
        Expect(c.Color >= 0 && c.Color <= 0xFFFFFF && c.Alpha >= 0 && c.Alpha <= 1);
    } catch (const EConvertError& e) {
        Expect(Quotes(e, SNotACssColor, text));
    }
    try {
        if (const auto entry = ReadPaletteLine(text)) Expect(entry->Color >= 0 && entry->Color <= 0xFFFFFF);
    } catch (const EConvertError& e) {
        Expect(Quotes(e, SNotAPaletteLine, text));
    }
    const std::string_view line = text.substr(0, text.find('\n'));
    for (const LiteralKind kind : {LiteralKind::Html, LiteralKind::Cpp, LiteralKind::VisualStudio}) {
        std::size_t end = 0;
        for (auto f = FindColorLiteral(line, 0, kind); f; f = FindColorLiteral(line, end, kind)) {
            Expect(f->Length > 0 && f->Start >= end && f->Start + f->Length <= line.size());
            end = f->Start + f->Length;
        }
    }
    std::size_t end = 0;
    FindCssLiterals(text, [&](const CssLiteral& f) {
        Expect(f.Length > 0 && f.Start >= end && f.Start + f.Length <= text.size());
        end = f.Start + f.Length;
        const std::string_view literal = text.substr(f.Start, f.Length);
        Expect(!f.Unread || literal.back() == ')');
        if (literal.back() != ')') ReadCssColor(literal);  // throws, and so fails, if not
    });
    return 0;
}
