// SPDX-License-Identifier: MIT
#include "codes/ColorLiterals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Passes the whole line each time and moves only the start offset, so the finder can still see the
// character before a candidate. The next search begins at Start + Length, which means a match of
// length zero would repeat forever.
std::vector<std::string> Found(std::string_view line, LiteralKind kind) {
    std::vector<std::string> out;
    for (auto f = FindColorLiteral(line, 0, kind); f; f = FindColorLiteral(line, f->Start + f->Length, kind))
        out.emplace_back(line.substr(f->Start, f->Length));
    return out;
}

using L = std::vector<std::string>;

// A run of the wrong length gives nothing rather than a shortened match: #ff80400 has seven digits
// and is not read as #ff8040, and Cpp passes over 0xFF8040 because it wants eight. Names match in
// any case, so CLRED counts, while clRedder and xclRed do not.
TEST(ColorLiterals, FindsEachNotationsLiteralsAndOnlyWholeOnes) {
    struct Row {
        LiteralKind kind;
        const char* line;
        L expected;
    } rows[] = {
        {LiteralKind::Html, "<font color=\"#FF8040\">&#123456;</font> #ff804 #ff80400 a#ff8040 #ff8040", {"#FF8040", "#ff8040"}},
        {LiteralKind::Html, "#fade { color: #C0FFEE; } #abc", {"#C0FFEE"}},
        {LiteralKind::Cpp, "Color = clBtnFace; c = 0x00FF8040; d = $00FF8040; e = 0x00FF80401; clRedder; xclRed; CLRED", {"clBtnFace", "0x00FF8040", "$00FF8040", "CLRED"}},
        {LiteralKind::Cpp, "f(clWindowText,0xFF8040,0X12345678)", {"clWindowText", "0X12345678"}},
        {LiteralKind::VisualStudio, "BackColor = &H00FF8040& x=&h8000000F& &H00FF804& &HFF8040&", {"&H00FF8040&", "&h8000000F&"}},
        {LiteralKind::Html, "", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(Found(r.line, r.kind), r.expected) << r.line;
}

}  // namespace
