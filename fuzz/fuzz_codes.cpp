// SPDX-License-Identifier: MIT
// Every reader of a typed code either converts or raises EConvertError quoting the right text.
#include "codes/ColorCodes.h"
#include "codes/ColorText.h"
#include "codes/Exception.h"
#include "codes/Format.h"
#include "codes/IntegerText.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Expect(bool ok) {
    if (!ok) std::abort();
}

template <class F>
void Check(F&& read, const AnsiString& quoted) {
    try {
        read();
    } catch (const EConvertError& e) {
        Expect(e.Message() == Format(SInvalidInteger, {quoted}));
    }
}

// The text the two-step readers rebuild before reading it as hexadecimal.
AnsiString Rebuilt(const AnsiString& code, std::initializer_list<std::pair<std::size_t, std::size_t>> ranges) {
    AnsiString t = "0x";
    for (auto [first, last] : ranges)
        if (first <= code.size()) t.append(code, first - 1, std::min(last, code.size()) - first + 1);
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    Check([&] { StrToInt(text); }, text);
    Check([&] { StringToColor(text); }, text);
    Check([&] {
        const AnsiString d = HTMLToDecimal(text);
        const std::int32_t v = StrToInt(d);
        Expect(v >= 0 && v <= 0xFFFFFF);
    }, Rebuilt(text, {{6, 7}, {4, 5}, {2, 3}}));
    Check([&] {
        const AnsiString d = VSHexToDecimal(text);
        Expect(IntToStr(StrToInt(d)) == d);
    }, Rebuilt(text, {{3, 6}, {7, 10}}));
    return 0;
}
