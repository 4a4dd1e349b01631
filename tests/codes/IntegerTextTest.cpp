// SPDX-License-Identifier: MIT
#include "codes/Exception.h"
#include "codes/IntegerText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Pins down the text forms of 32-bit integers: what StrToInt accepts and returns, what it rejects,
// and how IntToStr and IntToHex write numbers. The two StrToInt tables feed parameterized tests,
// so each row runs and fails on its own. The writers are checked directly at zero, at the limits
// and for negative values.
struct IntCase {
    const char* text;
    std::int32_t value;
};
// Named in test lists by what they read.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << "\" -> " << c.value; }

class StrToIntAccepts : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntAccepts, ReadsTheNumber) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value) << GetParam().text; }

// Hex digits fill the 32 bits as they stand, so $FFFFFFFF is -1 and $80000000 is INT_MIN, while
// decimal text ends at 2147483647. Leading zeros do not count towards a length limit.
INSTANTIATE_TEST_SUITE_P(Table, StrToIntAccepts,
                         ::testing::Values(IntCase{"0", 0}, IntCase{"00", 0}, IntCase{"-0", 0}, IntCase{"012", 12},
                                           IntCase{"+5", 5}, IntCase{"-5", -5}, IntCase{" 42", 42},
                                           IntCase{"   7", 7}, IntCase{"$FF", 255}, IntCase{"$ff", 255},
                                           IntCase{"xFF", 255}, IntCase{"XFF", 255}, IntCase{"0xFF", 255},
                                           IntCase{"0XFF", 255}, IntCase{" 0x1F", 31}, IntCase{"$0000000001", 1},
                                           IntCase{"$FFFFFFFF", -1}, IntCase{"$80000000", INT_MIN},
                                           IntCase{"0x7fffffff", INT_MAX}, IntCase{"2147483647", INT_MAX},
                                           IntCase{"-2147483648", INT_MIN},
                                           IntCase{"00000000000000000000000000042", 42}));

class StrToIntRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntRejects, RaisesQuotingTheWholeText) {
    // The AnsiString is needed for the message below, since two plain character pointers cannot be
    // joined with +.
    const AnsiString text = GetParam();
    try {
        StrToInt(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    }
}

// Spaces may only lead, a tab is not a space here, and a sign does not combine with a hex prefix
// in either order. The limits are tried one step beyond: $100000000 needs 33 bits.
INSTANTIATE_TEST_SUITE_P(Table, StrToIntRejects,
                         ::testing::Values("", " ", "42 ", "- 5", "12a", "1e3", "$", "x", "0x", "-$10", "$-10",
                                           "+", "-", "--5", "2147483648", "-2147483649", "$100000000",
                                           "\t42", "99999999999999999999999", "0x1 ", "\xFC"));

TEST(IntToStr, SignedDecimalWithoutPadding) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(16744512), "16744512");
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(INT_MAX), "2147483647");
    // INT_MIN has no positive counterpart in 32 bits, so a writer that negates first would
    // overflow here.
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
}

// The digit count is a minimum: 0x1FFFFFFF asked for with 6 keeps all eight digits. Negative
// values appear as their 32-bit pattern, and zero gives one digit even for a width of 0.
TEST(IntToHex, PadsButNeverCuts) {
    EXPECT_EQ(IntToHex(0, 6), "000000");
    EXPECT_EQ(IntToHex(0x00FF8040, 6), "FF8040");
    EXPECT_EQ(IntToHex(0x00FF8040, 8), "00FF8040");
    EXPECT_EQ(IntToHex(0x1FFFFFFF, 6), "1FFFFFFF");
    EXPECT_EQ(IntToHex(-1, 6), "FFFFFFFF");
    EXPECT_EQ(IntToHex(0xABC, 2), "ABC");
    EXPECT_EQ(IntToHex(0, 0), "0");
}

}  // namespace
