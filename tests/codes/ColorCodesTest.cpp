// SPDX-License-Identifier: MIT
#include "codes/ColorCodes.h"
#include "codes/ColorText.h"
#include "codes/Exception.h"
#include "codes/IntegerText.h"
#include "codes/SysColors.h"

#include <gtest/gtest.h>

namespace {

// Checks how colour values are written in four notations, and how HTML and Visual Studio codes are
// read into decimal text. One table runs each value through the writers side by side, and a second
// test does so for system colours. The reader tests pair accepted codes with rejected ones, using
// a shared helper that compares the whole exception message.
struct WriterRow {
    std::uint32_t c;
    const char *html, *decimal, *ident, *vs;
};

TEST(Writers, TableOfValuesThatNeedNoPlatform) {
    // Values above 0x00FFFFFF show how the HTML digits are picked. 0x0ABCDEF1 has the seven digits
    // ABCDEF1; the first three pairs AB, CD, EF in reverse order give #EFCDAB, and the last digit
    // drops out.
    const WriterRow rows[] = {
        {0x00000000, "#000000", "0", "clBlack", "&H00000000&"},
        {0x00FFFFFF, "#FFFFFF", "16777215", "clWhite", "&H00FFFFFF&"},
        {0x00FF8040, "#4080FF", "16744512", "0x00FF8040", "&H00FF8040&"},
        {0x00C0DCC0, "#C0DCC0", "12639424", "clMoneyGreen", "&H00C0DCC0&"},
        {0x000000FF, "#FF0000", "255", "clRed", "&H000000FF&"},
        {0x01000000, "#000010", "16777216", "0x01000000", "&H01000000&"},
        {0x0ABCDEF1, "#EFCDAB", "180150001", "0x0ABCDEF1", "&H0ABCDEF1&"},
        {0x1FFFFFFF, "#FFFF1F", "536870911", "clNone", "&H1FFFFFFF&"},
        {0x20000000, "#000020", "536870912", "clDefault", "&H20000000&"},
        {0x7FFFFFFF, "#FFFF7F", "2147483647", "0x7FFFFFFF", "&H7FFFFFFF&"},
    };
    for (const auto& r : rows) {
        const TColor c = static_cast<TColor>(r.c);
        SCOPED_TRACE(r.ident);
        EXPECT_EQ(ColorToHTML(c), r.html);
        EXPECT_EQ(IntToStr(ColorToRGB(c)), r.decimal);
        EXPECT_EQ(ColorToString(c), r.ident);
        EXPECT_EQ(ColorToVSHex(c), r.vs);
    }
}

TEST(Writers, SystemColoursShowTheirCurrentValueExceptInIdentifiers) {
    const TColor face = DefaultSysColor(15);  // 212, 208, 200
    // Both values have 0x0F in the low byte, so both resolve to system colour 15 although the
    // second has a higher bit set.
    for (std::uint32_t c : {0x8000000Fu, 0x8000010Fu}) {
        EXPECT_EQ(ColorToHTML(static_cast<TColor>(c)), "#D4D0C8");
        EXPECT_EQ(IntToStr(ColorToRGB(static_cast<TColor>(c))), IntToStr(face));
        EXPECT_EQ(ColorToVSHex(static_cast<TColor>(c)), "&H00C8D0D4&");
    }
}

// Here `quoted` is the text the message must name, which differs from `code` because the reader
// rearranges or cuts its input first. A reader that returns normally is reported as a failure
// along with its result.
void ExpectConvertError(AnsiString (*reader)(const AnsiString&), const AnsiString& code, const AnsiString& quoted) {
    try {
        const AnsiString result = reader(code);
        ADD_FAILURE() << "'" << code << "' read as " << result;
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + quoted + "' is not a valid integer value") << code;
    }
}

TEST(HTMLToDecimal, ReadsCharactersTwoToSevenOnly) {
    // The first character is skipped whatever it is, and short codes leave short pairs. "4080FF"
    // is read as 08, 0F, F, giving 0xF0F08 or 986888.
    const std::pair<const char*, const char*> ok[] = {
        {"#4080FF", "16744512"}, {"#4080ff", "16744512"}, {"x4080FF", "16744512"}, {"#4080FF00", "16744512"},
        {"#FFFFFF", "16777215"}, {"#000000", "0"},        {"4080FF", "986888"},    {"#4080F", "1015872"},
        {"#FFF", "4095"},
    };
    for (auto [code, decimal] : ok) EXPECT_EQ(HTMLToDecimal(code), decimal) << code;

    // The quoted text has the pairs already reversed: " #4080FF" yields #4, 08, 0F and so
    // 0x0F08#4.
    ExpectConvertError(&HTMLToDecimal, "#", "0x");
    ExpectConvertError(&HTMLToDecimal, "", "0x");
    ExpectConvertError(&HTMLToDecimal, "#GG0000", "0x0000GG");
    ExpectConvertError(&HTMLToDecimal, " #4080FF", "0x0F08#4");
    ExpectConvertError(&HTMLToDecimal, "#4 80FF", "0xFF804 ");
}

TEST(VSHexToDecimal, ReadsCharactersThreeToTenOnly) {
    const std::pair<const char*, const char*> ok[] = {
        {"&H00FF8040&", "16744512"}, {"&H00FF8040", "16744512"}, {"&H00ff8040&", "16744512"},
        {"00FF8040", "16744512"},    {"&HFFFFFFFF&", "-1"},      {"&H80000005&", "-2147483643"},
    };
    for (auto [code, decimal] : ok) EXPECT_EQ(VSHexToDecimal(code), decimal) << code;
    EXPECT_EQ(StringToColor(VSHexToDecimal("&H80000005&")), clWindow);

    // With only six digits the fixed window of eight characters takes in the closing &, which
    // makes the number invalid.
    ExpectConvertError(&VSHexToDecimal, "&HFF8040&", "0xFF8040&");
    ExpectConvertError(&VSHexToDecimal, "&H 0FF8040&", "0x 0FF8040");
    ExpectConvertError(&VSHexToDecimal, "", "0x");
    ExpectConvertError(&VSHexToDecimal, "&H", "0x");
}

}  // namespace
