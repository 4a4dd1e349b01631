// SPDX-License-Identifier: MIT
#include "codes/ColorLiterals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Found(std::string_view line, LiteralKind kind) {
    std::vector<std::string> out;
    for (auto f = FindColorLiteral(line, 0, kind); f; f = FindColorLiteral(line, f->Start + f->Length, kind))
        out.emplace_back(line.substr(f->Start, f->Length));
    return out;
}

using L = std::vector<std::string>;

TEST(ColorLiterals, FindsEachNotationsLiteralsAndOnlyWholeOnes) {
    struct Row {
        LiteralKind kind;
        const char* line;
        L expected;
    } rows[] = {
        {LiteralKind::Html, "<font color=\"#FF8040\">&#123456;</font> #ff804 #ff80400 a#ff8040 #ff8040", {"#FF8040", "#ff8040"}},
        {LiteralKind::Html, "#fade { color: #C0FFEE; } #abc", {"#C0FFEE"}},
        {LiteralKind::Css, "a{color:#fff;background:#ffffff80;border:1px solid #abcd}", {"#fff", "#ffffff80", "#abcd"}},
        {LiteralKind::Css, "#bad { } #add, p { color: red }", {"red"}},  // a selector is followed by its block
        {LiteralKind::Css, ".red{white-space:nowrap;--accent-red:Red;fill:BLACK}", {"Red", "BLACK"}},
        {LiteralKind::Css, "x{color:rgb(1 2 3 / 50%);c:RGBA(1,2,3,.5);h:hsl(1,2%,3%);v:rgb(var(--a) 0 0)}",
         {"rgb(1 2 3 / 50%)", "RGBA(1,2,3,.5)", "hsl(1,2%,3%)", "rgb(var(--a) 0 0)"}},
        {LiteralKind::Css, "x{c:currentColor;b:transparent;t:tan;u:url(tan.png);f:myrgb(1,2,3);g:rgb(1,2", {"transparent", "tan"}},
        {LiteralKind::Cpp, "Color = clBtnFace; c = 0x00FF8040; d = $00FF8040; e = 0x00FF80401; clRedder; xclRed; CLRED", {"clBtnFace", "0x00FF8040", "$00FF8040", "CLRED"}},
        {LiteralKind::Cpp, "f(clWindowText,0xFF8040,0X12345678)", {"clWindowText", "0X12345678"}},
        {LiteralKind::VisualStudio, "BackColor = &H00FF8040& x=&h8000000F& &H00FF804& &HFF8040&", {"&H00FF8040&", "&h8000000F&"}},
        {LiteralKind::Css, "", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(Found(r.line, r.kind), r.expected) << r.line;
}

TEST(ColorLiterals, AColourFunctionEndsWithinItsLine) {
    // No closing parenthesis within reach: nothing is taken, however long the line.
    const std::string open = "c:rgb(" + std::string(100000, ' ') + "1 2 3)";
    EXPECT_EQ(Found(open, LiteralKind::Css), L{});
    EXPECT_EQ(Found("c:rgb(1 2 3) rgb(4 5 6)", LiteralKind::Css), (L{"rgb(1 2 3)", "rgb(4 5 6)"}));
}

}  // namespace
