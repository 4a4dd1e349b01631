// SPDX-License-Identifier: MIT
// Every reader gives back what its writer wrote: exhaustively where the domain allows it.
#include "codes/ColorIdentMap.h"
#include "codes/IntegerText.h"
#include "codes/Notation.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Sends colours through a notation's writer and back through its reader, comparing the numbers.
// Plain RGB colours are tried one by one, and the wider range is sampled from fixed seeds so that
// a failure repeats. The last test compares literal texts, because a round trip would also pass if
// writer and reader agreed on a wrong form.
class EveryRgbColour : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EveryRgbColour, ComesBackThroughWriterAndReader) {
    const Notation& notation = Notations[GetParam()];
    int failures = 0;
    // This covers 16,777,216 values, so the loop gives up after five failures to keep a broken
    // notation from flooding the log.
    for (TColor c = 0; c <= 0xFFFFFF && failures < 5; ++c) {
        const TColor back = notation.Read(notation.Write(c));
        if (back != c) {
            ADD_FAILURE() << notation.ListText << ": " << IntToHex(c, 8) << " came back as " << IntToHex(back, 8);
            ++failures;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Notations, EveryRgbColour, ::testing::Values(0, 1, 2, 3));

TEST(RoundTrip, IdentifierNotationKeepsEveryValue) {
    const Notation& cpp = Notations[nCpp];
    for (const auto& e : ColorIdentMap) EXPECT_EQ(cpp.Read(cpp.Write(e.Value)), e.Value) << e.Name;
    std::mt19937 rng(20261215);
    for (int i = 0; i < 2'000'000; ++i) {
        // The generator yields full 32-bit numbers, so the cast produces negative colours too.
        const TColor c = static_cast<TColor>(rng());
        ASSERT_EQ(cpp.Read(cpp.Write(c)), c) << IntToHex(c, 8);
    }
    for (TColor c : {INT32_MIN, -1, INT32_MAX, static_cast<TColor>(0x80000019), static_cast<TColor>(0x8000010F)}) EXPECT_EQ(cpp.Read(cpp.Write(c)), c);
}

TEST(RoundTrip, DecimalAndVisualStudioKeepEveryNonNegativeValue) {
    std::mt19937 rng(7);
    // Negative values are left out because resolving a system colour loses it: ColorToVSHex turns
    // 0x8000000F into &H00C8D0D4&, which reads back as the plain colour.
    std::uniform_int_distribution<std::int32_t> any(0, INT32_MAX);
    for (std::size_t n : {std::size_t{nRGB}, std::size_t{nVS}}) {
        const Notation& notation = Notations[n];
        for (int i = 0; i < 1'000'000; ++i) {
            const TColor c = any(rng);
            ASSERT_EQ(notation.Read(notation.Write(c)), c) << notation.ListText << " " << IntToHex(c, 8);
        }
        EXPECT_EQ(notation.Read(notation.Write(INT32_MAX)), INT32_MAX);
    }
}

TEST(Notations, ListTextsAndTheRedExample) {
    const char* texts[] = {"HTML", "RGB (wissenschaftl.)", "C++ / Delphi", "Microsoft Visual Studio"};
    const char* red[] = {"#FF0000", "255", "clRed", "&H000000FF&"};
    const char* sample[] = {"#4080FF", "16744512", "0x00FF8040", "&H00FF8040&"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(Notations[i].ListText, texts[i]);
        EXPECT_EQ(Notations[i].Write(0x000000FF), red[i]);
        EXPECT_EQ(Notations[i].Write(0x00FF8040), sample[i]);
    }
}

}  // namespace
