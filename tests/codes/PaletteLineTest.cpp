// SPDX-License-Identifier: MIT
#include "codes/Exception.h"
#include "codes/PaletteLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Channels may be padded with spaces or leading zeros, and the name is optional. Only the name's
// ends are trimmed: "name with  spaces \r" loses its last space and the carriage return but keeps
// the double space inside.
TEST(PaletteLine, ReadsTheLinesOfRgbTxtGimpPalettesAndPlainTriples) {
    struct Row {
        const char* line;
        TColor color;
        const char* name;
    } rows[] = {
        {"255 250 250\t\tsnow", RGB(255, 250, 250), "snow"},  // rgb.txt
        {"248 248 255\t\tghost white", RGB(248, 248, 255), "ghost white"},
        {"  8   8   8\tgrey3", RGB(8, 8, 8), "grey3"},  // GIMP, right-aligned
        {" 68  44  44\t", RGB(68, 44, 44), ""},
        {"0 128 255", RGB(0, 128, 255), ""},
        {"1 2 3 name with  spaces \r", RGB(1, 2, 3), "name with  spaces"},
        {"007 000 255 x", RGB(7, 0, 255), "x"},
    };
    for (const auto& r : rows) {
        const auto entry = ReadPaletteLine(r.line);
        // ASSERT leaves the test here, because the lines below dereference the entry.
        ASSERT_TRUE(entry) << r.line;
        EXPECT_EQ(entry->Color, r.color) << r.line;
        // Comparing through std::string checks the characters, not pointers.
        EXPECT_EQ(std::string(entry->Name), r.name) << r.line;
    }
}

// An empty result is separate from a refusal: these lines must not throw. "# 1 2 3" stays a
// comment although three valid channel values follow the mark.
TEST(PaletteLine, HeadersCommentsAndBlankLinesCarryNoColour) {
    for (const char* line : {"", "   \t", "GIMP Palette", "Name: Bears", "Columns: 16", "#", "# 1 2 3",
                             "! $Xorg: rgb.txt,v 1.3 2000/08/17 19:54:00 cpqbld Exp $"})
        EXPECT_FALSE(ReadPaletteLine(line)) << line;
}

// The twenty-digit value does not fit in 64 bits, yet it must be reported as above 255 and not
// wrap round into range.
TEST(PaletteLine, AnythingElseIsRefusedWithItsReason) {
    const std::pair<const char*, const char*> rows[] = {
        {"256 0 0 x", "'256 0 0 x' is not a palette line: a channel value is above 255"},
        {"99999999999999999999 0 0", "'99999999999999999999 0 0' is not a palette line: a channel value is above 255"},
        {"1 2", "'1 2' is not a palette line: it takes three channel values 0 to 255, then a name"},
        {"1,2,3", "'1,2,3' is not a palette line: it takes three channel values 0 to 255, then a name"},
        {"-1 2 3", "'-1 2 3' is not a palette line: it takes three channel values 0 to 255, then a name"},
        {"snow 255 250 250", "'snow 255 250 250' is not a palette line: it takes three channel values 0 to 255, then a name"},
    };
    // The failure line is reached only if nothing was thrown. An exception of another type passes
    // the catch and fails the test through the framework.
    for (const auto& [line, message] : rows) {
        try {
            ReadPaletteLine(line);
            ADD_FAILURE() << line << " was read";
        } catch (const EConvertError& e) {
            // The whole message is compared, including the quoted input, so any change of wording
            // has to be made here as well.
            EXPECT_EQ(e.Message(), message);
        }
    }
}

}  // namespace
