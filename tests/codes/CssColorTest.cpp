// SPDX-License-Identifier: MIT
// CSS colours read as a browser engine reads them: the table of cases.expected was made once by
// Chromium (tests/data/css/make-expected.py), so these tests do not restate the reader's formulas.
#include "codes/CssColor.h"
#include "codes/Exception.h"
#include "codes/SysColors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string Hex(TColor c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

// What the browser computes and the converter refuses on purpose: a value that depends on the
// page (currentcolor, var(), calc()) and the colour spaces beyond sRGB's two functions.
bool RefusedOnPurpose(const std::string& text, const std::string& browser) {
    for (const char* word : {"currentcolor", "var(", "calc(", "hwb("})
        if (text.find(word) != std::string::npos) return true;
    return browser.rfind("other ", 0) == 0;
}

TEST(CssColor, ReadsEveryCaseAsTheBrowserDoes) {
    std::ifstream table(TESTDATA_DIR "/css/cases.expected");
    ASSERT_TRUE(table) << "cases.expected";
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line.rfind("# case", 0) == 0) continue;
        const std::size_t tab = line.find('\t');
        const std::string text = line.substr(0, tab), browser = line.substr(tab + 1);
        ++rows;
        if (browser == "invalid" || RefusedOnPurpose(text, browser)) {
            EXPECT_THROW(ReadCssColor(text), EConvertError) << text;
            continue;
        }
        try {
            const CssColor c = ReadCssColor(text);
            // The browser writes alpha to two or three places.
            EXPECT_EQ(Hex(c.Color), browser.substr(0, 7)) << text;
            EXPECT_NEAR(c.Alpha, std::stod(browser.substr(8)), 0.002) << text;
        } catch (const EConvertError& e) {
            ADD_FAILURE() << text << ": " << e.Message();
        }
    }
    EXPECT_GT(rows, 90);
}

TEST(CssColor, EveryNamedColourOfTheSpecification) {
    // Spot checks across the table, and its edges; the browser table covers cases and spellings.
    const std::pair<const char*, const char*> rows[] = {
        {"aliceblue", "#f0f8ff"}, {"yellowgreen", "#9acd32"}, {"rebeccapurple", "#663399"},
        {"darkslategrey", "#2f4f4f"}, {"lightgoldenrodyellow", "#fafad2"}, {"MediumSpringGreen", "#00fa9a"},
        {"fuchsia", "#ff00ff"}, {"magenta", "#ff00ff"}, {"tan", "#d2b48c"}, {"transparent", "#000000"}};
    for (const auto& [name, hex] : rows) EXPECT_EQ(Hex(CssNamedColor(name)), hex) << name;
    for (const char* notNamed : {"", "re", "redd", "bluish", "currentcolor", "lightgoldenrodyellowish", "Canvas"})
        EXPECT_EQ(CssNamedColor(notNamed), -1) << notNamed;
}

TEST(CssColor, ARefusalSaysWhy) {
    const std::pair<const char*, const char*> rows[] = {
        {"", "'' is not a CSS colour: empty"},
        {"#12345", "'#12345' is not a CSS colour: # takes 3, 4, 6 or 8 hexadecimal digits"},
        {"#ggg", "'#ggg' is not a CSS colour: # takes hexadecimal digits only"},
        {"rgb(255, 50%, 0)", "'rgb(255, 50%, 0)' is not a CSS colour: with commas, rgb() takes all numbers or all percentages"},
        {"rgb(255 0)", "'rgb(255 0)' is not a CSS colour: takes three values and an optional / alpha"},
        {"hsl(120px 1% 1%)", "'hsl(120px 1% 1%)' is not a CSS colour: the hue is a number or an angle (deg, grad, rad, turn)"},
        {"rgb(var(--r) 0 0)", "'rgb(var(--r) 0 0)' is not a CSS colour: a function inside a colour (var(), calc()) has no value here"},
        {"oklch(70% 0.1 200)", "'oklch(70% 0.1 200)' is not a CSS colour: only rgb(), hsl() and their alpha forms are read among the colour functions"},
        {"currentColor", "'currentColor' is not a CSS colour: currentcolor has a value only in a page"},
        {"color: red", "'color: red' is not a CSS colour: not a colour name, # code or colour function"},
        {"rgb(1e999 0 0)", "'rgb(1e999 0 0)' is not a CSS colour: not a list of numbers"},
    };
    for (const auto& [text, message] : rows) {
        try {
            ReadCssColor(text);
            ADD_FAILURE() << text << " was read";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST(CssColor, WritesTheResolvedColourInLowerCase) {
    EXPECT_EQ(ColorToCss(0x004080FF), "#ff8040");
    EXPECT_EQ(ColorToCss(clBtnFace), "#d4d0c8");  // the default palette's button face
    EXPECT_EQ(ColorToCss(ReadCssColor(" \tRGB(10%, 20%, 30%)\n").Color), "#1a334d");
}

}  // namespace
