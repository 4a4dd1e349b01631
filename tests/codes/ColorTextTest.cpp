// SPDX-License-Identifier: MIT
#include "codes/ColorIdentMap.h"
#include "codes/ColorText.h"
#include "codes/Exception.h"
#include "codes/SysColors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the conversions between colour values and text: the table of names, writing a value as a
// name or as hex, reading names and numbers back, and resolving system colours. ColorToString
// leaves system colours unresolved, while ColorToRGB looks negative values up by their low byte.
// The last test replaces the source of those lookups and puts the old one back.
TEST(ColorIdentMap, HasTheFiftyTwoUniqueEntriesInOrder) {
    // A set drops repeats, so its size counts distinct entries: one entry overwritten by a copy of
    // another would show as 51.
    std::set<std::int32_t> values;
    std::set<std::string> names;
    for (const auto& e : ColorIdentMap) {
        values.insert(e.Value);
        names.insert(e.Name);
    }
    EXPECT_EQ(values.size(), 52u);
    EXPECT_EQ(names.size(), 52u);
    EXPECT_STREQ(ColorIdentMap.front().Name, "clBlack");
    EXPECT_STREQ(ColorIdentMap[29].Name, "clDefault");
    EXPECT_STREQ(ColorIdentMap[45].Name, "clNone");
    EXPECT_STREQ(ColorIdentMap.back().Name, "clWindowText");
}

TEST(ColorToString, NamesOrHexWithoutResolving) {
    EXPECT_EQ(ColorToString(0x00000000), "clBlack");
    EXPECT_EQ(ColorToString(0x00C0DCC0), "clMoneyGreen");
    EXPECT_EQ(ColorToString(0x00FF8040), "0x00FF8040");
    EXPECT_EQ(ColorToString(static_cast<TColor>(0x8000000F)), "clBtnFace");
    // A name needs the full value to match. This one shares its low byte with clBtnFace and is
    // still written as hex.
    EXPECT_EQ(ColorToString(static_cast<TColor>(0x8000010F)), "0x8000010F");
    EXPECT_EQ(ColorToString(static_cast<TColor>(0x80000019)), "0x80000019");
    EXPECT_EQ(ColorToString(-1), "0xFFFFFFFF");
    EXPECT_EQ(ColorToString(0x1FFFFFFF), "clNone");
    EXPECT_EQ(ColorToString(0x20000000), "clDefault");
    EXPECT_EQ(ColorToString(0x01000000), "0x01000000");
}

TEST(StringToColor, IdentifiersFoldOnlyAsciiLetters) {
    EXPECT_EQ(StringToColor("clRed"), 0x000000FF);
    EXPECT_EQ(StringToColor("CLRED"), 0x000000FF);
    EXPECT_EQ(StringToColor("clred"), 0x000000FF);
    EXPECT_EQ(StringToColor("clbtnface"), static_cast<TColor>(0x8000000F));
    EXPECT_EQ(StringToColor("clNone"), 0x1FFFFFFF);
    EXPECT_EQ(StringToColor("cl3ddkshadow"), static_cast<TColor>(0x80000015));
    // Text that is no identifier may be a number: -2147483633 is 0x8000000F read as a signed
    // 32-bit value.
    EXPECT_EQ(StringToColor("-2147483633"), static_cast<TColor>(0x8000000F));
    EXPECT_EQ(StringToColor("536870911"), 0x1FFFFFFF);
    EXPECT_EQ(StringToColor("$FF"), 0xFF);
}

TEST(StringToColor, UnknownTextFailsAsAnInteger) {
    // One stray space, a missing prefix or an extra letter is enough to miss a name, and the
    // message then quotes the text unchanged.
    for (const char* text : {"clRed ", "Red", " clRed", "clRedd", "", "cl"}) {
        try {
            StringToColor(text);
            FAIL() << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

TEST(ColorToRGB, PassesNonNegativeAndResolvesTheLowByte) {
    EXPECT_EQ(ColorToRGB(0x00FF8040), 0x00FF8040);
    EXPECT_EQ(ColorToRGB(0x1FFFFFFF), 0x1FFFFFFF);
    EXPECT_EQ(ColorToRGB(0x7FFFFFFF), 0x7FFFFFFF);
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x8000000F)), DefaultSysColor(15));
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x8000010F)), DefaultSysColor(15));
    EXPECT_EQ(ColorToRGB(clWindow), 0x00FFFFFF);
    // As 32 bits, -1 is 0xFFFFFFFF, so its low byte asks for system colour 255.
    EXPECT_EQ(ColorToRGB(-1), DefaultSysColor(255));
    EXPECT_EQ(DefaultSysColor(25), 0);
    EXPECT_EQ(DefaultSysColor(200), 0);
}

TEST(ColorToRGB, AsksTheReplaceableSource) {
    // Being static, this can be set by a lambda that captures nothing.
    static int asked = -1;
    const SysColorSource previous = SetSysColorSource([](int n) -> TColor {
        asked = n;
        return 0x00123456;
    });
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x8000FF2A)), 0x00123456);
    EXPECT_EQ(asked, 0x2A);
    EXPECT_EQ(ColorToRGB(0x00ABCDEF), 0x00ABCDEF);
    // The source is shared by the whole process, so later tests depend on this restore. The EXPECT
    // checks above do not leave the test when they fail.
    SetSysColorSource(previous);
}

}  // namespace
