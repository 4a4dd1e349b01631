// SPDX-License-Identifier: MIT
#include "IntegerText.h"

#include "Exception.h"
#include "Format.h"

#include <array>
#include <cstddef>

namespace {

// Converts between 32-bit integers and text, in decimal and hexadecimal. Reading moves one index
// past leading spaces, then a prefix or sign, then the digits; whatever fails on the way raises
// EConvertError quoting the whole original text. Hexadecimal carries the raw bits, so negative
// numbers appear in two's complement.
[[noreturn]] void RaiseInvalidInteger(const AnsiString& text) {
    throw EConvertError(Format(SInvalidInteger, {text}));
}

// Indexed by byte value; -1 marks a non-digit, since 0 is a real digit.
constexpr std::array<std::int8_t, 256> kHexDigit = [] {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    return t;
}();

// Without the cast, bytes above 127 would be negative indexes where char is signed.
int HexDigitValue(char c) { return kHexDigit[static_cast<unsigned char>(c)]; }

}  // namespace

AnsiString IntToStr(std::int32_t value) {
    char buf[12];
    char* end = buf + sizeof buf;
    char* p = end;
    // Work on the magnitude as unsigned so that -2147483648 needs no special case.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // Fills the buffer from its end; runs at least once, so 0 gives "0".
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    return AnsiString(p, end);
}

AnsiString IntToHex(std::int32_t value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    // Starts at 1 so that zero keeps a digit; the bound of 8 keeps the shift below 32.
    int significant = 1;
    while (significant < 8 && (bits >> (4 * significant)) != 0) ++significant;
    // A minimum, never a cut: 255 with 4 digits gives 00FF, -1 with 2 gives FFFFFFFF.
    int length = digits > significant ? digits : significant;
    AnsiString out(static_cast<std::size_t>(length), '0');
    for (int i = 0; i < significant; ++i) out[static_cast<std::size_t>(length - 1 - i)] = kHex[(bits >> (4 * i)) & 0xF];
    return out;
}

std::int32_t StrToInt(const AnsiString& text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    if (i == n) RaiseInvalidInteger(text);

    // Prefix and sign exclude each other: "-$5" fails at the '$'.
    bool hex = false;
    bool negative = false;
    const char c = text[i];
    if (c == '$' || c == 'x' || c == 'X') {
        hex = true;
        ++i;
    } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    } else if (c == '-' || c == '+') {
        negative = c == '-';
        ++i;
    }
    if (i == n) RaiseInvalidInteger(text);

    if (hex) {
        std::uint32_t bits = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = HexDigitValue(text[i]);
            if (d < 0) RaiseInvalidInteger(text);
            if (significant == 0 && d == 0) continue;  // leading zeros are free
            if (++significant > 8) RaiseInvalidInteger(text);
            bits = (bits << 4) | static_cast<std::uint32_t>(d);
        }
        // Bit 31 becomes the sign: "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(bits);
    }

    // The magnitude may reach 2147483648 for a negative number; stop counting past it.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const char d = text[i];
        if (d < '0' || d > '9') RaiseInvalidInteger(text);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(d - '0');
        // Checked after every digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > limit) RaiseInvalidInteger(text);
    }
    // Negated as unsigned, then narrowed: 2147483648 becomes -2147483648.
    return negative ? static_cast<std::int32_t>(0 - magnitude) : static_cast<std::int32_t>(magnitude);
}
